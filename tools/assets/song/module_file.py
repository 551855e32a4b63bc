"""The bytes of a 31-sample, 4-channel "M.K." module."""
import struct

SAMPLE_SLOTS = 31
ORDER_SLOTS = 128
RESTART = 127                    # the byte old trackers expect where the restart goes


def padded(text, length):
    return text.encode("ascii")[:length].ljust(length, b"\0")


def sample_header(instrument):
    if instrument is None:
        return padded("", 22) + struct.pack(">HBBHH", 0, 0, 0, 0, 1)
    name, data, volume, loop = instrument
    assert len(data) % 2 == 0 and data[:1] == b"\0", name
    start, length = loop if loop else (0, 2)
    words = (len(data) // 2, 0, volume, start // 2, length // 2)
    return padded(name, 22) + struct.pack(">HBBHH", *words)


def module_bytes(title, instruments, patterns, orders):
    assert len(instruments) <= SAMPLE_SLOTS and len(orders) <= ORDER_SLOTS
    out = bytearray(padded(title, 20))
    for slot in range(SAMPLE_SLOTS):
        out += sample_header(instruments[slot] if slot < len(instruments) else None)
    out += bytes([len(orders), RESTART]) + bytes(orders).ljust(ORDER_SLOTS, b"\0") + b"M.K."
    for pattern in patterns:
        out += pattern.encode()
    for _, data, _, _ in instruments:
        out += data
    return bytes(out)
