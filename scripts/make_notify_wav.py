#!/usr/bin/env python3
"""Writes the built-in alert tone, img/notify.wav: two short sine chimes, 16-bit mono PCM.

Run from the repository root: python3 scripts/make_notify_wav.py [output]
The output is the same byte for byte on every run.
"""
import math
import struct
import sys
import wave

RATE = 22050
# (frequency in Hz, seconds) of each chime, then the pause between them.
CHIMES = [(880.0, 0.14), (1320.0, 0.20)]
GAP = 0.04
VOLUME = 0.45
# Fade in and out so that the tone starts and ends without a click.
FADE = 0.012


def chime(freq, seconds):
    count = int(RATE * seconds)
    fade = int(RATE * FADE)
    out = []
    for i in range(count):
        env = min(1.0, i / fade, (count - 1 - i) / fade)
        # A short decay gives a bell-like end.
        env *= math.exp(-3.0 * i / count)
        value = VOLUME * env * math.sin(2.0 * math.pi * freq * i / RATE)
        out.append(int(round(value * 32767)))
    return out


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "img/notify.wav"
    samples = []
    for n, (freq, seconds) in enumerate(CHIMES):
        if n:
            samples.extend([0] * int(RATE * GAP))
        samples.extend(chime(freq, seconds))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % len(samples), *samples))


if __name__ == "__main__":
    main()
