#!/usr/bin/env python3
"""Writes the demo pattern: a format-1 standard MIDI file, tempo map in track 0, the notes of all
twelve slots (36-47) in track 1 with running status, and a tempo change half way."""
import struct
import sys

TICKS_PER_QUARTER = 96
SIXTEENTH = TICKS_PER_QUARTER // 4


def variable_length(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


def track(events):
    """events: (tick, bytes) in any order; running status is used wherever the status repeats."""
    body = b""
    last_tick = 0
    running = None
    for tick, data in sorted(events, key=lambda e: e[0]):
        status = data[0]
        if status < 0xF0 and status == running:
            data = data[1:]
        else:
            running = status if status < 0xF0 else None
        body += variable_length(tick - last_tick) + data
        last_tick = tick
    body += variable_length(0) + b"\xFF\x2F\x00"
    return b"MTrk" + struct.pack(">I", len(body)) + body


def tempo(bpm):
    micros = round(60_000_000 / bpm)
    return b"\xFF\x51\x03" + micros.to_bytes(3, "big")


# One bar of sixteenths per line: slot index -> steps that play it.
BAR = {
    0: [0, 6, 8, 11],        # kick
    2: [4, 12],              # snare
    5: [0, 2, 4, 6, 8, 10, 12, 14],  # closed hat
    7: [14],                 # open hat
    8: [0, 3],               # bass
    9: [8, 10],              # bass, second note
}
FILLS = {1: [2, 10], 3: [12], 4: [9], 6: [13], 10: [0, 8], 11: [0]}


def notes():
    events = []
    for bar in range(4):
        pattern = dict(BAR)
        if bar % 2 == 1:
            pattern.update(FILLS)
        for slot, steps in pattern.items():
            for step in steps:
                tick = (bar * 16 + step) * SIXTEENTH
                note = 36 + slot
                events.append((tick, bytes([0x90, note, 100])))
                # Note-on with velocity 0 as the note-off: running status keeps it at two bytes.
                events.append((tick + SIXTEENTH // 2, bytes([0x90, note, 0])))
    return events


def main(path):
    tempo_track = track([(0, tempo(120)), (2 * 16 * SIXTEENTH, tempo(140)),
                         (0, b"\xFF\x03\x04demo")])
    header = b"MThd" + struct.pack(">IHHH", 6, 1, 2, TICKS_PER_QUARTER)
    with open(path, "wb") as out:
        out.write(header + tempo_track + track(notes()))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "pattern.mid")
