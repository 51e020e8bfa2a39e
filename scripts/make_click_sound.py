#!/usr/bin/env python3
"""Writes res/device/voicbeep.wav: the click played on every stopwatch button press.

About 30 ms of 22050 Hz mono 16-bit sound: a 2 kHz tone with a sharp attack and an exponential
decay, so it reads as a short mechanical click rather than a beep.
"""
import math
import os
import struct
import wave

RATE = 22050
DURATION = 0.030
FREQUENCY = 2000.0
PEAK = 0.6 * 32767


def samples():
    count = int(RATE * DURATION)
    for n in range(count):
        t = n / RATE
        attack = min(1.0, n / 20.0)  # about 1 ms, so the start does not pop
        decay = math.exp(-t / 0.006)
        yield int(PEAK * attack * decay * math.sin(2 * math.pi * FREQUENCY * t))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "..", "res", "device", "voicbeep.wav")
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", s) for s in samples()))


if __name__ == "__main__":
    main()
