#!/usr/bin/env python3
"""Writes the fuzzers' seed inputs: into fuzz/corpus/ the report fuzzer's,
sessions of well-formed reports in the step format that ReportFuzzer.cpp
describes, so that fuzzing starts from connected devices, read banks and known
units; into fuzz/file-corpus/ the file fuzzer's, one valid file for each of
its readers (FileFuzzer.cpp). Run it again after a change of those formats or
of the controller settings."""
import configparser
import pathlib

root = pathlib.Path(__file__).resolve().parent.parent
ini = configparser.ConfigParser(inline_comment_prefixes=(";",))
ini.read(root / "resources" / "trimvane.ini")
update_guard = [int(x, 16) for x in ini["protocol"]["UpdateModeGuard"].split()]
prefix = ini["protocol"]["SerialPrefix"]

KELM, VORN = 0x00, 0x08


def report(device, data, direct=False):
    return bytes([(3 if direct else 0) | device, len(data)]) + bytes(data)


def tick(tenths=10):
    return bytes([4 | ((tenths - 1) << 3)])


def plug(device):
    return bytes([5 | device])


def bank_read(device, bank, raw=False):
    return bytes([6 | device | (0x10 if raw else 0), bank])


def write_names(device):
    return bytes([6 | device | 0x20])


def flags(device, test_mode, output_disabled):
    return bytes([7 | device | (0x10 if test_mode else 0) | (0x20 if output_disabled else 0)])


def chunk(code, bank, number):
    data = [0x20, 0x00, code, bank, number, 0, 0] + [(bank * 31 + number * 24 + i) & 0xFF for i in range(24)]
    return data + [0] * (64 - len(data))


def serial(device, unit, text):
    return b"".join(report(device, [0x06, 0x2A, 0xBE, unit, i + 1, ord(c)]) for i, c in enumerate(text))


def connect(device):
    return tick() + report(device, [0x03, 0x2A, 0x2B])


def status(device, default=0, active=0, layer=1, changed=0, mode=3):
    return report(device, [0x08, 0x2A, 0x21, 0x01, default, active, layer << 4 | changed, mode])


def units(device, kelm):
    out = report(device, [0x0C, 0x2A, 0x2D, 1, 1, 0, 0x11, 0, 0, 0, 0, 0x01])
    out += report(device, [0x07, 0x2A, 0x20, 0x0B, 0, 1, 101])
    out += report(device, [0x07, 0x2A, 0x20, 0x0B, 1, 5, 102])
    out += report(device, [0x07, 0x2A, 0x20, 0x0B, 9 if kelm else 1, 8, 103])
    if kelm:
        out += report(device, [0x0B, 0x2A, 0x2E, 1, 0, 0, 0, 0, 0, 0, 0])
    return out


def midi(device):
    return (report(device, [0x04, 0x00, 0x90, 0x3C, 0x7F]) + report(device, [0x04, 0x00, 0xE2, 0x00, 0x40])
            + report(device, [0x04, 0x01, 0xB0, 0x14, 0x41]) + report(device, [0x04, 0x00, 0xB0, 0x03, 0x01]))


seeds = {
    "kelm-session": connect(KELM) + status(KELM, 2, 3, 1, 1) + serial(KELM, 0, prefix + "K0000012345")
    + units(KELM, True) + serial(KELM, 2, prefix + "F0000000002") + midi(KELM)
    + report(KELM, [0x05, 0x2A, 0x22, 0x42, 3]) + tick(30) + tick(30) + tick(30),
    "vorn-session": connect(VORN) + status(VORN, 19, 7, 2, 0, 1) + serial(VORN, 0, prefix + "V0000067890")
    + units(VORN, False) + flags(VORN, True, False) + report(VORN, [0x04, 0x01, 0x91, 0x08, 0x02])
    + report(VORN, [0x07, 0x2A, 0xFC, 0, 2, 5, 0x7F]) + report(VORN, [0x07, 0x2A, 0xFD, 0, 1, 2, 3]) + tick(32),
    "kelm-names-bank": connect(KELM) + b"".join(report(KELM, chunk(0xE3, 16, c)) for c in range(43)),
    "vorn-raw-bank": connect(VORN) + bank_read(VORN, 4, raw=True)
    + b"".join(report(VORN, chunk(0xE4, 4, c)) for c in range(0, 86, 5)) + tick(8) + tick(8),
    "update-mode": tick() + report(KELM, [0x05, 0x2A, 0x2C] + update_guard) + report(KELM, [0x03, 0x2A, 0x2B])
    + report(KELM, [0x02, 0x2B]) + plug(KELM) + plug(KELM) + tick() + report(KELM, [0x03, 0x2A, 0x2B], direct=True),
    "vorn-names-write": tick() + write_names(VORN) + report(VORN, [0x03, 0x2A, 0x2B]) + write_names(VORN)
    + b"".join(report(VORN, chunk(0xE3, 21, c)) for c in range(86)),
    "silence-and-unplug": connect(VORN) + tick(32) + tick(32) + tick(32) + plug(VORN) + tick() + plug(VORN)
    + connect(VORN),
}

out = root / "fuzz" / "corpus"
out.mkdir(exist_ok=True)
for name, data in seeds.items():
    (out / name).write_bytes(data)


# ----- the file fuzzer: a reader's number, then the file -----

def hexline(data, lower=False):
    text = "".join("%02X" % b for b in data)
    return text.lower() if lower else text


def utf16le(text):
    return text.encode("utf-16-le")


vorn_bank = bytes((i * 37 + (i >> 8)) & 0xFF for i in range(2048))
kelm_bank = bytes((i * 11) & 0xFF for i in range(1024))
hui = bytes(range(256))
firmware = "Kelm Firmware\r\n1.0\r\nFirmware Version: 1.2.3\r\n\r\n-\r\n" + hexline(kelm_bank) + "\r\n-\r\n"
file_seeds = {
    "vorn-preset": b"\x00" + ("Vorn Preset\r\n1.0\r\nMix \u00e9\r\n" + hexline(vorn_bank) + "\r\n\r\n").encode(),
    "kelm-preset": b"\x01" + ("Kelm Preset\r\n1.0\r\nDrums\r\n" + hexline(kelm_bank) + "\r\n" + hexline(hui)
                              + "\r\n").encode(),
    "kelm-preset-loose": b"\x01" + ("Kelm Preset\r\n1.0\r\n\r\n\r\n" + hexline(kelm_bank, lower=True)
                                    + "\r\n").encode(),
    "preset-name": b"\x02" + utf16le("Mix \U0001F3B9").ljust(60, b"\xff"),
    "preset-name-typed": b"\x02" + "Kick \u00e9".encode(),
    "firmware-plaintext": b"\x03" + utf16le(firmware),
    "firmware-plaintext-version": b"\x03" + utf16le("Kelm Firmware\r\n1.0\r\nFirmware Version: Firmware Vers"
                                                    "Firmware Version: ion: 2.0\u202e\tbeta\r\n\r\n-\r\n"),
    "settings": b"\x04" + (root / "resources" / "trimvane.ini").read_bytes(),
    "settings-numbers": b"\x04[a]\nb = 0100, 010 0x0A -07\n",
}

out = root / "fuzz" / "file-corpus"
out.mkdir(exist_ok=True)
for name, data in file_seeds.items():
    (out / name).write_bytes(data)
