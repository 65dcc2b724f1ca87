#pragma once
// How a file stores its values, in the words a user knows: "16-bit", "32-bit float", "MP3".

// The bit depth or codec of a file of this format (SF_INFO.format); "" for an encoding not known here.
const char* encodingName(int format);
