# Writes ECORAMA.DAT (CP437, CR LF): python3 ecorama/make_data.py ecorama/ECORAMA.DAT
import sys
W = 38
def letters():
    L = {
     'E': ["████","█   ","███ ","█   ","████"],
     'C': [" ███","█   ","█   ","█   "," ███"],
     'O': [" ██ ","█  █","█  █","█  █"," ██ "],
     'R': ["███ ","█  █","███ ","█ █ ","█  █"],
     'A': [" ██ ","█  █","████","█  █","█  █"],
     'M': ["█   █","██ ██","█ █ █","█   █","█   █"],
    }
    rows = []
    for i in range(5):
        rows.append(" ".join(L[ch][i] for ch in "ECORAMA"))
    return rows
hex1 = "  __    __    __    __    __    __    "
hex2 = " /  \\__/  \\__/  \\__/  \\__/  \\__/  \\__ "
hex3 = " \\__/  \\__/  \\__/  \\__/  \\__/  \\__/  \\"
word = letters()
title = [
    "",
    hex1, hex2, hex3, hex2, hex3,
    "",
] + ["  " + w for w in word] + [
    "",
    "   T H E   B I O S P H E R E   G A M E",
    "",
    hex2, hex3, hex2, "",
]
assert len(title) == 19, len(title)
for t in title: assert len(t) <= W, (t, len(t))
title = [t.ljust(W) for t in title]
skipped = [
    "ECORAMA.DAT: the title, the marker and the rules of Ecorama.",
    "Lines 1 to 19: the title art, for a screen of 40 columns.",
    "Lines 20 to 23: these notes, which the program skips.",
    "Line 24: the marker; then the rules, pages of 24 lines of 80 columns.",
]
pages = [
[
"                          E C O R A M A   -   T H E   R U L E S",
"",
"  THE BIOSPHERE",
"",
"  The Biosphere is a board of 19 rows of 8 six-sided cells. Every cell belongs",
"  to one of six bio-zones, shown by its colour:",
"",
"        LAKE  dark blue      WOODS  green          BRUSH  red",
"        MARSH light green    SWAMP  brown          MEADOW yellow",
"",
"  Light blue cells are water, and no creature can ever stand on them. Every new",
"  Biosphere gets a coast of water along its edges; when you do not like the",
"  board, answer N to \"Is the Ecorama Biosphere satisfactory\" for another one.",
"",
"  One to six people play. With fewer than five the computer offers to join as",
"  the last player, Ecorama. Every player is a creature that dwells in one zone:",
"  its markers are discs in that zone's colour, and the digit on a marker is its",
"  size. Each player chooses his zone by the number of its slot in the rack.",
"",
"  At the start of a game everybody places half of his markers on the board, by",
"  hand or at random. The other half stays in reserve.",
"",
"  The last player with markers on the Biosphere wins, and earns 50 points.",
"",
],
[
"  THE PLAYER RACK AND THE SPIN",
"",
"  The rack at the right of the board shows every player's zone, the markers he",
"  holds in reserve (the number on the left) and the moves he has left [in",
"  brackets]. The box at the bottom shows the colour of the player on turn.",
"",
"  Players take turns in order. A turn begins with the spin of the drum at the",
"  top right: press <ENTER> and watch it turn. The label that stops in the yellow",
"  window decides the turn:",
"",
"    [ 1 ] to [ 6 ]   that many moves to spend on this turn.",
"",
"    HARVEST          the drum turns again for a zone, and all creatures in it",
"                     reproduce. Every player adds as many new markers as his",
"                     markers in that zone add up to in size, on any empty cells,",
"                     and scores a point for each. When his reserve runs out he",
"                     grows his markers instead, a size for each move left.",
"",
"    FAMINE           the drum turns again for a zone, and every marker in it,",
"                     whoever owns it, perishes and goes back to the reserve.",
"",
"  A player with no markers left on the board takes no more turns.",
"",
"",
],
[
"  MOVES, JUMPS AND CAPTURES",
"",
"  Moving a marker costs as many moves as the marker is big: a marker of size 2",
"  costs 2 moves, so a marker bigger than your moves left cannot move.",
"",
"  A marker STEPS to one of the six cells next to it, which must be empty.",
"",
"  A marker JUMPS over the next cell to the empty cell beyond it, in a straight",
"  line. It can jump over its own markers, which are not harmed, or over another",
"  player's marker that is no bigger than itself: that is a CAPTURE. The captured",
"  marker goes back to its owner's reserve, you score its size, and your marker",
"  grows by one. Nobody can jump over an empty cell or over water.",
"",
"  Markers that grow past size 6 die of OVER-POPULATION at the end of the turn,",
"  so grow with care at a HARVEST! A marker above size 6 can only grow while the",
"  creature's whole population is more than six times its markers on the board.",
"",
"  A player who cannot move at all may get help: 'Divine Intervention' grants the",
"  moves his marker needs. Otherwise his turn is over.",
"",
"  Esc ends your move phase and keeps the moves left for a HARVEST. Esc a second",
"  time in a later turn, with no refused choice in between, ends the whole game;",
"  so does Esc when you are asked to spin.",
"",
],
[
"  THE CELL CURSOR AND THE MOUSE",
"",
"  A blinking circle marks the cell you are choosing. Move it with the cursor",
"  keys or the numeric pad:",
"",
"      Up, Down        two rows up or down: the cell straight above or below",
"      Home, PgUp      up to the left, up to the right",
"      End, PgDn       down to the left, down to the right",
"      Left, Right     the next cell in the same row",
"",
"  Press <ENTER> to choose the marker to move, then move the circle to the cell",
"  it should go to and press <ENTER> again.",
"",
"  With a mouse, point at a cell: the cursor follows the pointer. The left button",
"  is <ENTER> and answers yes to any question, the right button is <SPACE> and",
"  answers no, and both buttons together are Esc.",
"",
"  SCORES: captures, markers added and grown at a HARVEST, and 50 for the sole",
"  survivor. The best player of every game is compared with a tally of the ten",
"  best games; each of the ten tally files, chosen by a digit at the start, keeps",
"  a list of its own.",
"",
"                             Good luck, and may your creatures thrive!",
"",
],
]
out = title + skipped + ["<*>"]
for i, page in enumerate(pages):
    assert len(page) == 24, (i, len(page))
    for line in page:
        assert len(line) <= 80, (line, len(line))
        out.append(line.ljust(80))
    out.append("<*>" if i + 1 < len(pages) else "<END>")
data = "".join(l + "\r\n" for l in out).encode("cp437")
open(sys.argv[1], "wb").write(data)
