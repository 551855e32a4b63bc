"""Centre lines of the letters, digits and signs in a 16 x 18 cell, in pixel-centre
coordinates: stems at x = 2 and 12, centre x = 7, top y = 2, bottom y = 15, middle y = 8.
A round pen of radius 1.6 makes them a bold rounded face with three-pixel stems."""
from art.strokes import arc, dot, line, ring

L, R, C = 2.0, 12.0, 7.0
T, B, M = 2.0, 15.0, 8.0
RX, RY = (R - L) / 2, (B - T) / 2        # radii of a round letter filling the box
MY = (T + B) / 2

# Bowls of two-storey letters: the upper one above M, the lower one below it.
UPPER_RY, LOWER_RY = (M - T) / 2, (B - M) / 2
UPPER_CY, LOWER_CY = T + UPPER_RY, M + LOWER_RY

LETTERS = {
    "A": [line((L, B), (L, 6)), arc(C, 6, RX, 4, 180, 360), line((R, 6), (R, B)),
          line((L, 9), (R, 9))],
    "B": [line((L, T), (L, B)), line((L, T), (8.5, T)), arc(8.5, UPPER_CY, 3, UPPER_RY, -90, 90),
          line((8.5, M), (L, M)), line((L, M), (9, M)), arc(9, LOWER_CY, 3, LOWER_RY, -90, 90),
          line((9, B), (L, B))],
    "C": [arc(C, MY, RX, RY, 40, 320)],
    "D": [line((L, T), (6, T)), arc(6, MY, 6, RY, -90, 90), line((6, B), (L, B)),
          line((L, T), (L, B))],
    "E": [line((R, T), (L, T), (L, B), (R, B)), line((L, M), (10, M))],
    "F": [line((R, T), (L, T), (L, B)), line((L, M), (10, M))],
    "G": [arc(C, MY, RX, RY, 0, 320), line((8, 10), (R, 10), (R, MY))],
    "H": [line((L, T), (L, B)), line((R, T), (R, B)), line((L, M), (R, M))],
    "I": [line((C, T), (C, B)), line((4, T), (10, T)), line((4, B), (10, B))],
    "J": [line((6, T), (R, T), (R, 10)), arc(C, 10, RX, 5, 0, 180)],
    "K": [line((L, T), (L, B)), line((R, T), (3, 9)), line((6, 7), (R, B))],
    "L": [line((L, T), (L, B), (R, B))],
    "M": [line((L, B), (L, T), (C, 9), (R, T), (R, B))],
    "N": [line((L, B), (L, T), (R, B), (R, T))],
    "O": [ring(C, MY, RX, RY)],
    "P": [line((L, B), (L, T), (8, T)), arc(8, 5.5, 4, 3.5, -90, 90), line((8, 9), (L, 9))],
    "Q": [ring(C, 7.5, RX, 5.5), line((8, 10.5), (12, 15.2))],
    "R": [line((L, B), (L, T), (8, T)), arc(8, 5.5, 4, 3.5, -90, 90), line((8, 9), (L, 9)),
          line((6, 9), (R, B))],
    "S": [arc(C, UPPER_CY, RX, UPPER_RY, 90, 330), arc(C, LOWER_CY, RX, LOWER_RY, -90, 150)],
    "T": [line((L, T), (R, T)), line((C, T), (C, B))],
    "U": [line((L, T), (L, 10)), arc(C, 10, RX, 5, 0, 180), line((R, 10), (R, T))],
    "V": [line((L, T), (C, B), (R, T))],
    "W": [line((L, T), (3.5, B), (C, 7), (10.5, B), (R, T))],
    "X": [line((L, T), (R, B)), line((R, T), (L, B))],
    "Y": [line((L, T), (C, M), (R, T)), line((C, M), (C, B))],
    "Z": [line((L, T), (R, T), (L, B), (R, B))],
    "0": [ring(C, MY, RX - 1.5, RY)],
    "1": [line((3.5, 5), (C, T), (C, B)), line((3.5, B), (10.5, B))],
    "2": [arc(C, 6, RX, 4, 180, 390), line((R - 0.7, 8), (L, B), (R, B))],
    "3": [arc(C, UPPER_CY, RX - 0.5, UPPER_RY, 200, 450),
          arc(C, LOWER_CY, RX, LOWER_RY, -90, 160)],
    "4": [line((R, 11), (L, 11), (9, T), (9, B))],
    "5": [line((R, T), (2.5, T), (2.5, 7.5), (6.5, 7.5)), arc(6.5, 11.25, 5.5, 3.75, -90, 150)],
    "6": [ring(C, 11.75, RX, 3.25), line((L, 11.75), (L, 6)), arc(C, 6, RX, 4, 180, 300)],
    "7": [line((L, T), (R, T), (5.5, B))],
    "8": [ring(C, 4.75, RX - 2, 2.75), ring(C, 11.5, RX, 3.5)],
    "9": [ring(C, 5.25, RX, 3.25), line((R, 5.25), (R, 11)), arc(C, 11, RX, 4, 0, 120)],
}

# Signs, with the pen radius each is drawn with.
SIGNS = {
    "*": (1.2, [line((C, 3.5), (C, 13.5)), line((2.5, 6), (11.5, 11)),
                line((2.5, 11), (11.5, 6))]),
    "!": (1.6, [line((C, T), (C, 10)), dot(C, 14.5)]),
    "$": (1.2, [arc(C, 5.5, RX - 1, 2.5, 90, 330), arc(C, 10.5, RX - 1, 2.5, -90, 150),
                line((C, 1.5), (C, 15.5))]),
    ":": (1.6, [dot(C, 5.5), dot(C, 13)]),
    ".": (1.6, [dot(C, 14)]),
    ",": (1.6, [dot(C, 13), line((C, 13), (5.5, 15.3))]),
    "\\": (1.6, [line((2.5, T), (11.5, B))]),
    "?": (1.6, [arc(C, 5.5, RX, 3.5, 180, 450), line((C, 9), (C, 10)), dot(C, 14.5)]),
    "-": (1.6, [line((3, M + 1), (11, M + 1))]),
    "+": (1.6, [line((L, M + 1), (R, M + 1)), line((C, 4), (C, 14))]),
    "=": (1.2, [line((2.5, 6), (11.5, 6)), line((2.5, 12), (11.5, 12))]),
    "]": (1.6, [line((4, T), (10, T), (10, B), (4, B))]),
    "%": (1.1, [ring(3.5, 4.5, 1.8, 1.8), ring(10.5, 12.5, 1.8, 1.8), line((11.5, T), (2.5, B))]),
    "(": (1.6, [arc(11.5, MY, 6, 6.5, 120, 240)]),
    ")": (1.6, [arc(2.5, MY, 6, 6.5, -60, 60)]),
}
