#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets: valid files of each layout,
each also truncated and with its sizes forged. Deterministic."""
import os
import struct
import sys

REFERENCE_WAVE = b"/tmp/talvoro-fuzz-reference.wav"
REFERENCE_DATA_BYTES = 4410 * 2


def wav(channels, bits, rate=8000, frames=1000, fmt_bytes=16, extra=b"", data_size=None):
    block = channels * bits // 8
    body = bytearray()
    for i in range(frames):
        for c in range(channels):
            v = ((i * (c + 3)) % 64 - 32) * (1 << (bits - 7))
            if bits == 8:
                body.append((v >> 8) + 128 & 0xFF)
            else:
                body += struct.pack("<h", max(-32768, min(32767, v)))
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * block, block, bits)
    fmt += b"\0" * (fmt_bytes - 16)
    size = len(body) if data_size is None else data_size
    chunks = b"fmt " + struct.pack("<I", fmt_bytes) + fmt + extra
    chunks += b"data" + struct.pack("<i", size) + bytes(body)
    return b"RIFF" + struct.pack("<I", 4 + len(chunks)) + b"WAVE" + chunks


def tlo(frames, syllables, path=REFERENCE_WAVE, n=None, s=None, version=b"00.01"):
    out = bytearray(b"tlo" + version + b"\0\0")
    out += path + b"\0" * (256 - len(path))
    out += struct.pack("<ifffi", REFERENCE_DATA_BYTES, 100.0, 800.0, 0.01,
                       frames if n is None else n)
    for i in range(frames):
        out += struct.pack("<f", 200.0 + i) + bytes([i % 73, 0, 0, 0])
    out += struct.pack("<i", len(syllables) if s is None else s)
    for start, end, lyric in syllables:
        out += struct.pack("<ii", start, end) + lyric + b"\0" * (10 - len(lyric))
    return bytes(out)


def variants(name, data, forged):
    yield name, data
    yield name + "-half", data[: len(data) // 2]
    yield name + "-head", data[:44]
    for i, f in enumerate(forged):
        yield f"{name}-forged{i}", f


def main(root):
    seeds = {"wave_import_fuzzer": [], "project_file_fuzzer": [], "label_file_fuzzer": []}
    for channels in (1, 2):
        for bits in (8, 16):
            name = f"wav-{channels}ch-{bits}bit"
            base = wav(channels, bits)
            forged = [wav(channels, bits, data_size=-1), wav(channels, bits, data_size=0x7FFFFFF0)]
            seeds["wave_import_fuzzer"] += list(variants(name, base, forged))
    # The envelope needs at least 754 sample frames; 1000 frames keep every
    # layout above that and the largest seed (16-bit stereo, 4044 bytes)
    # well under the 16384-byte input limit of scripts/fuzz.sh.
    seeds["wave_import_fuzzer"].append(("wav-44100", wav(1, 16, rate=44100)))
    seeds["wave_import_fuzzer"].append(("wav-fmt18", wav(1, 16, fmt_bytes=18)))
    seeds["wave_import_fuzzer"].append(
        ("wav-list", wav(1, 16, extra=b"LIST" + struct.pack("<I", 4) + b"INFO")))

    kana = "か".encode("cp932")
    sylls = [(0, 3, kana), (3, 6, "きゃ".encode("cp932"))]
    base = tlo(8, sylls)
    forged = [tlo(8, sylls, n=-1), tlo(8, sylls, n=1 << 28), tlo(8, sylls, s=1001),
              tlo(8, sylls, s=-5), tlo(8, sylls, version=b"00.02")]
    seeds["project_file_fuzzer"] += list(variants("tlo", base, forged))

    labels = "0.10\t0.30\tか\n0.30\t0.55\tきゃ\n1.0\t0.5\tあ\n".encode()
    seeds["label_file_fuzzer"] += [("labels", labels), ("labels-crlf", labels.replace(b"\n", b"\r\n")),
                                  ("labels-half", labels[: len(labels) // 2])]

    for target, files in seeds.items():
        folder = os.path.join(root, target)
        os.makedirs(folder, exist_ok=True)
        for name, data in files:
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
    print(f"seed corpora written under {root}")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "build/fuzz-corpus")
