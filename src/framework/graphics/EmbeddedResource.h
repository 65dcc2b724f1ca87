#pragma once
// A file built into the module (Linux: the editor's bitmaps and font, assembled in by src/resources).

struct EmbeddedResource {
    const char* name; // file name, e.g. "background.png"
    const char* type; // "PNG", "TTF"
    const unsigned char* begin;
    const unsigned char* end;
};
