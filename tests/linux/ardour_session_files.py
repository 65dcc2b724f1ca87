#!/usr/bin/env python3
"""What the Ardour export test writes and reads around Ardour itself.

  sample <file.wav>                    a 16-bit stereo sound of 6000 frames, no two alike
  prepare <session.ardour> <file.wav>  puts the file into slot 0 of Tessivar's saved state, and gives the
                                       session a range of four seconds (Ardour's Lua cannot)
  export-format <folder>               writes an export preset for Ardour's user configuration there: Ardour's
                                       own 32-bit float WAV format at the session's rate, nothing else done
                                       to the sound; prints the preset's ID
  check <export.wav> <file.wav> <frame>...
                                       the export holds the file, value for value, from each frame on,
                                       and silence everywhere else
"""
import base64
import os
import random
import re
import struct
import sys
import wave

RATE = 48000
FRAMES = 6000
# Ardour's time: superclock ticks a second.
SUPERCLOCK = 282240000


def write_sample(path):
    generator = random.Random(17)
    with wave.open(path, "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<hh", generator.randint(-30000, 30000),
                                             generator.randint(-30000, 30000)) for _ in range(FRAMES)))


def read_sample(path):
    with wave.open(path, "rb") as sample:
        raw = sample.readframes(sample.getnframes())
    return [(left / 32768.0, right / 32768.0) for left, right in struct.iter_unpack("<hh", raw)]


def read_float_wav(path):
    data = open(path, "rb").read()
    assert data[:4] == b"RIFF" and data[8:12] == b"WAVE", path + " is no WAV file"
    offset, fmt, samples = 12, None, None
    while offset + 8 <= len(data):
        kind, size = data[offset:offset + 4], struct.unpack("<I", data[offset + 4:offset + 8])[0]
        body = data[offset + 8:offset + 8 + size]
        if kind == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
        elif kind == b"data":
            samples = body
        offset += 8 + size + (size & 1)
    assert fmt and fmt[0] == 3 and fmt[1] == 2 and fmt[2] == RATE and fmt[5] == 32, "not 32-bit float stereo: %s" % (fmt,)
    return list(struct.iter_unpack("<ff", samples))


def tessivar_state(path, old):
    """Little-endian doubles: 1.0, the 37 parameters (kept), each slot's path as UTF-16 code units and 0.0;
    then the 4-byte bypass flag (kept)."""
    units = struct.unpack("<%dH" % (len(path.encode("utf-16-le")) // 2), path.encode("utf-16-le"))
    slots = b"".join(struct.pack("<d", float(unit)) for unit in units) + struct.pack("<d", 0.0) * 12
    return old[:8 + 37 * 8] + slots + old[-4:]


def prepare(session, sample):
    text = open(session, encoding="utf-8").read()
    # The plug-in's state as Ardour keeps it: a VST3 preset (header, class ID, chunk list at its end).
    found = re.search(r"<chunk>([^<]*)</chunk>", text)
    assert found, "no plug-in state in " + session
    preset = base64.b64decode(found.group(1))
    assert preset[:4] == b"VST3", "the state is no VST3 preset"
    list_at = struct.unpack("<q", preset[40:48])[0]
    count = struct.unpack("<i", preset[list_at + 4:list_at + 8])[0]
    chunks = {}
    for index in range(count):
        entry = preset[list_at + 8 + 20 * index:list_at + 28 + 20 * index]
        chunks[entry[:4]] = struct.unpack("<qq", entry[4:])
    start, size = chunks[b"Comp"]
    component = tessivar_state(sample, preset[start:start + size])
    end = 48 + len(component)
    preset = (preset[:40] + struct.pack("<q", end) + component + b"List" + struct.pack("<i", 2) + b"Comp" +
              struct.pack("<qq", 48, len(component)) + b"Cont" + struct.pack("<qq", end, 0))
    text = text[:found.start(1)] + base64.b64encode(preset).decode() + text[found.end(1):]

    assert "<Locations/>" in text, "the session has locations already"
    text = text.replace("<Locations/>", '<Locations>\n    <Location id="1000000" name="session" start="a0" '
                        'end="a%d" flags="IsSessionRange" locked="0" timestamp="0" cue="0"/>\n  </Locations>'
                        % (4 * SUPERCLOCK))
    open(session, "w", encoding="utf-8").write(text)


# Ardour's own export format for 32-bit float WAV (no normalising, no dither), as Debian's ardour ships it.
STOCK_FLOAT_FORMAT = "/usr/share/ardour7/export/BWAV 32float Export.format"
# An export preset of ours (which format, what file name); its ID is our own.
EXPORT_PRESET_ID = "8d2f3c1a-5b6e-4f70-8a9b-0c1d2e3f4a5b"
EXPORT_PRESET = """<?xml version="1.0" encoding="UTF-8"?>
<ExportPreset id="%s" name="Float WAV">
  <ExportFormat id="%s"/>
  <ExportFilename>
    <Folder relative="1" path="export"/>
    <Field name="label" enabled="0"/>
    <Field name="session" enabled="0"/>
    <Field name="snapshot" enabled="0"/>
    <Field name="timespan" enabled="1"/>
    <Field name="revision" enabled="0"/>
    <Field name="time" enabled="0" value="T_None"/>
    <Field name="date" enabled="0" value="D_None"/>
  </ExportFilename>
</ExportPreset>
"""


def write_export_format(folder):
    stock = open(STOCK_FLOAT_FORMAT, encoding="utf-8").read()
    format_id = re.search(r'\sid="([^"]+)"', stock)
    assert format_id and "SF_Float" in stock, "no float WAV format in " + STOCK_FLOAT_FORMAT
    os.makedirs(folder, exist_ok=True)
    open(os.path.join(folder, "float-wav.preset"), "w", encoding="utf-8").write(
        EXPORT_PRESET % (EXPORT_PRESET_ID, format_id.group(1)))
    print(EXPORT_PRESET_ID)


def check(export, sample, starts):
    played = read_float_wav(export)
    expected = [(0.0, 0.0)] * len(played)
    for start in starts:
        expected[start:start + FRAMES] = read_sample(sample)
    assert len(played) == 4 * RATE, "the export lasts %d frames" % len(played)
    wrong = [frame for frame in range(len(played)) if played[frame] != expected[frame]]
    if wrong:
        sys.exit("%d frames differ from the file, the first at %d: %s, not %s" % (
            len(wrong), wrong[0], played[wrong[0]], expected[wrong[0]]))


if __name__ == "__main__":
    command, arguments = sys.argv[1], sys.argv[2:]
    if command == "sample":
        write_sample(*arguments)
    elif command == "prepare":
        prepare(*arguments)
    elif command == "export-format":
        write_export_format(*arguments)
    elif command == "check":
        check(arguments[0], arguments[1], [int(frame) for frame in arguments[2:]])
    else:
        sys.exit(__doc__)
