// Struct packing of the VST3 ABI: 16 on Windows, natural elsewhere. Pair with PackPop.h.
#ifdef _WIN32
#pragma pack(push, 16)
#endif
