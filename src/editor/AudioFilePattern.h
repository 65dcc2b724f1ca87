#pragma once
// The file chooser's audio type: every extension that the bundled sndfile.dll names for a format it
// reads, and the usual other spellings of some (aif, aifc, snd, ogg, opus). A test checks the list
// against the library's own. Left out: raw, whose headerless files the library cannot open unaided.
// WAV comes first: the dialog takes a type's first extension as the one it adds to a name typed
// without one, so that stays "wav", the chooser's default extension.
constexpr const wchar_t* kAudioFilePattern =
    L"*.wav;*.aif;*.aifc;*.aiff;*.au;*.avr;*.caf;*.flac;*.htk;*.iff;*.mat;*.mpc;*.oga;*.ogg;*.opus;*.paf;"
    L"*.pvf;*.rf64;*.sd2;*.sds;*.sf;*.snd;*.voc;*.w64;*.wve;*.xi";
