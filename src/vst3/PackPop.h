// Ends the packing started by PackPush.h.
#ifdef _WIN32
#pragma pack(pop)
#endif
