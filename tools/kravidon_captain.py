#!/usr/bin/env python3
"""Plays a Kravidon mission through the headless harness, one order at a time.

Each step reruns the program from the start with the key script built so far and a
row of screen snaps after its last key, reads the snaps, and decides the next keys
the way a player reading the screen would (the panel, the scans, the damage report,
the map). The result is a key script with times, for a scenario test; the harness is
deterministic for a clock and a date, so the script replays the same mission.

    tools/kravidon_captain.py [CLOCK] [OUTFILE]     (default 10:00:05, stdout)

It needs build/bin/kravidon. Progress goes to standard error.
"""
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIN = os.path.join(ROOT, "build", "bin", "kravidon")
DAT = os.path.join(ROOT, "kravidon", "KRAVIDON.DAT")
WORK = os.path.join(tempfile.gettempdir(), "kravidon_captain_%d" % os.getpid())
NAME = "Tester"
PROMPT = "Your orders, Captain " + NAME + "?  "


class Dump:
    def __init__(self, text):
        lines = text.split("\n")
        self.mode = lines[0]
        self.rows = [""] + lines[1:26]
        self.attrs = [""] + lines[27:52]
        cur = lines[52].split()
        self.cursor = (int(cur[1]), int(cur[2]), cur[3] == "visible")

    def text(self):
        return "\n".join(self.rows[1:])

    def has(self, s):
        return s in self.text()

    def row(self, r):
        return self.rows[r]


class Game:
    def __init__(self, clock, date="03-05-1990"):
        self.clock = clock
        self.date = date
        self.events = []  # (time, token)
        self.runs = 0

    def script(self, extra):
        evs = sorted(self.events + extra, key=lambda e: e[0])
        out, prev = [], 0.0
        for t, tok in evs:
            out.append("wait %.3f %s" % (t - prev, tok))
            prev = t
        return "\n".join(out) + "\n"

    def run(self, snaps, env_extra=None):
        if os.path.isdir(WORK):
            shutil.rmtree(WORK)
        os.makedirs(WORK + "/snaps")
        os.makedirs(WORK + "/home")
        shutil.copy(DAT, WORK + "/KRAVIDON.DAT")
        extra = [(t, "snap %s/snaps/%d.dump" % (WORK, i)) for i, t in enumerate(snaps)]
        with open(WORK + "/keys", "w") as f:
            f.write(self.script(extra))
        env = dict(os.environ)
        env.update({
            "GAMEPACK_VIDEO": "headless", "GAMEPACK_KEYS": WORK + "/keys",
            "GAMEPACK_CLOCK": self.clock, "GAMEPACK_DATE": self.date,
            "GAMEPACK_TAIL": "0", "HOME": WORK + "/home",
            "GAMEPACK_SCREEN": WORK + "/final.dump",
        })
        if env_extra:
            env.update(env_extra)
        self.runs += 1
        p = subprocess.run([BIN], cwd=WORK, env=env, capture_output=True)
        dumps = []
        for i, t in enumerate(snaps):
            path = "%s/snaps/%d.dump" % (WORK, i)
            if os.path.exists(path):
                with open(path, encoding="utf-8") as f:
                    dumps.append((t, Dump(f.read())))
        return p.returncode, dumps

    def last(self):
        return max([t for t, _ in self.events], default=0.0)

    def key(self, t, token):
        self.events.append((t, token))

    def wait_for(self, pred, after, start=0.3, window=40.0, step=0.25):
        """The first snap after `after` + `start` at which pred(dump) holds."""
        lo = after + start
        while True:
            snaps = [lo + i * step for i in range(int(window / step))]
            rc, dumps = self.run(snaps)
            for t, d in dumps:
                r = pred(d)
                if r:
                    return t, d, r
            if rc != 3 or not dumps:
                return None, (dumps[-1][1] if dumps else None), rc
            lo = snaps[-1] + step
            if lo - after > 4000:
                return None, dumps[-1][1], "timeout"


def row17(d):
    return d.rows[17]


def at_order(d):
    r, c, vis = d.cursor
    return vis and r == 17 and c == len(PROMPT) + 1 and row17(d).rstrip() == PROMPT.rstrip()


def at_field(prompt_text):
    def pred(d):
        r, c, vis = d.cursor
        return vis and r == 17 and row17(d).startswith(prompt_text)
    return pred


def at_ack(d):
    r, c, vis = d.cursor
    return vis and r == 17 and (row17(d).startswith("Captain, Spacewing requests") or
                                row17(d).startswith("Captain!  Request you acknowledge"))


def waiting(d):
    """What the program waits for at this snap, or None."""
    if at_order(d):
        return "order"
    if at_ack(d):
        return "ack"
    if d.rows[17].startswith("Will you authorize the Repair Order") and d.cursor[2]:
        return "repair"
    if "Press any <KEY>" in d.text() or "Press any key" in d.text():
        return "anykey"
    if d.has("Let him step forward and enter 'AYE':"):
        return "volunteer"
    return None


def panel(d):
    t = d.text()
    def num(label):
        m = re.search(re.escape(label) + r" \.+\s+(-?\d+)", t)
        return int(m.group(1)) if m else None
    s = {}
    m = re.search(r"Quadrant \.+\s+(\d)/(\d)", t)
    s["q"] = (int(m.group(1)), int(m.group(2))) if m else None
    m = re.search(r"Sector \.+\s+(\d+)/\s*(\d+)", t)
    s["s"] = (int(m.group(1)), int(m.group(2))) if m else None
    s["torpedoes"] = num("Torpedoes")
    s["energy"] = num("Energy")
    s["shields"] = num("Shields")
    s["left"] = num("Graxians left")
    m = re.search(r"Condition \.+ (DOCKED|GREEN|BLUE|YELLOW|\* RED \*)", t)
    s["condition"] = m.group(1) if m else None
    s["stardate"] = d.rows[2][64:72]
    s["docked"] = "SHIELDS DROPPED" in d.rows[13]
    return s


class Player:
    def __init__(self, clock, log=sys.stderr):
        self.g = Game(clock)
        self.log = log
        self.record = {}  # (qr, qc) -> code
        self.t = 0.0
        self.d = None
        self.deadline = None
        self.history = []

    def say(self, *a):
        print(*a, file=self.log, flush=True)

    def type_at(self, t, tokens):
        for tok in tokens:
            self.g.key(t, tok)
            t += 0.1
        return t

    def settle(self, after, start=1.1):
        """Runs on to the next order prompt, answering acknowledgements on the way."""
        while True:
            t, d, what = self.g.wait_for(waiting, after, start=start)
            if t is None:
                return None, d, what
            if what == "ack":
                self.g.key(t + 0.1, "<Space>")
                after, start = t + 0.1, 0.4
                continue
            if what == "repair":
                m = re.search(r"ESTIMATED TIME TO REPAIR:\s*([\d.]+)", d.text())
                days = float(m.group(1))
                critical = any(self.devices[i] < 0 for i in (1, 5, 6, 8, 4))
                answer = '"y"' if days <= 1.5 or critical else '"n"'
                self.say("  repair estimate", days, "answer", answer)
                if answer == '"y"':
                    self.devices = [max(0.0, v) for v in self.devices]
                    self.devices[1] = max(2.0, self.devices[1])
                self.g.key(t + 0.1, answer)
                after, start = t + 0.1, 0.4
                continue
            self.t, self.d = t, d
            return t, d, what

    def order(self, keys, then=None):
        """Types an order at the prompt; `then` is a list of (prompt, tokens) answered in
        turn as each prompt comes. Returns False when a prompt did not come (the order
        ended first), after running on to the next order prompt."""
        t = self.type_at(self.t + 0.1, keys)
        ok = True
        first = True
        for prompt_text, tokens in (then or []):
            pred = at_field(prompt_text)
            tt, d, what = self.g.wait_for(
                lambda d: "field" if pred(d) else ("order" if at_order(d) else None),
                t - 0.1, start=1.1 if first else 0.2)
            first = False
            if tt is None:
                raise RuntimeError("stuck waiting for " + prompt_text + "\n" + (d.text() if d else ""))
            if what == "order":
                self.say("  no prompt", prompt_text)
                ok = False
                break
            t = self.type_at(tt + 0.1, tokens)
        self.settle(t - 0.1)
        return ok

    # ---- reading the screen
    def warships_here(self):
        """The energy scan's lines: [(energy, row, column)]."""
        out = []
        for r in (20, 22, 24):
            m = re.search(r"ENERGY LEVEL AT\s+(\d+)\s+UNITS FOR GRAXIAN AT SECTOR\s+(\d+)/\s*(\d+)",
                          self.d.rows[r])
            if m:
                out.append((int(m.group(1)), int(m.group(2)), int(m.group(3))))
        return out

    def read_record(self):
        for i in range(1, 9):
            row = self.d.rows[i + 5]
            for j in range(1, 9):
                cell = row[6 * j - 1:6 * j + 2]
                if re.fullmatch(r"\d\d\d", cell):
                    self.record[(i, j)] = int(cell)

    def read_scan(self):
        cols = [int(x) for x in re.findall(r"\d+", self.d.rows[6][7:31])]
        for r in (8, 10, 12):
            m = re.match(r"\s*║\s*(\d+)\s*│\s*(\S+)\s*│\s*(\S+)\s*│\s*(\S+)\s*│", self.d.rows[r][7:])
            if not m:
                continue
            qr = int(m.group(1))
            for k in range(3):
                cell = m.group(2 + k)
                if re.fullmatch(r"\d\d\d", cell):
                    self.record[(qr, cols[k])] = int(cell)

    def damage(self):
        """Device states from order D, or None when damage control is out."""
        self.order(['"d"'])
        if self.d.has("Will you authorize") or self.d.has("ESTIMATED TIME TO REPAIR"):
            self.order(['"r"'])
            return self.devices
        if "STATE OF REPAIR" not in self.d.text():
            self.devices[7] = -1
            return None
        states = []
        for i in range(11):
            m = re.search(r"(\d+\.\d\d)(-?)\s*║\s*$", self.d.rows[i + 5])
            v = float(m.group(1)) if m else 0.0
            states.append(-v if m and m.group(2) == "-" else v)
        self.devices = states
        self.order(['"r"'])
        return states

    def guidance(self):
        out = []
        for r in (21, 23, 25):
            m = re.search(r"VINDICATOR TO GRAXIAN:\s+<COURSE=\s*([\d.]+)\s+RANGE=\s*([\d.]+)>",
                          self.d.rows[r])
            if m:
                out.append((float(m.group(1)), float(m.group(2))))
        return out

    def starbase_course(self):
        m = re.search(r"VINDICATOR TO STARBASE\s+<COURSE=\s*([\d.]+)\s+RANGE=\s*([\d.]+)>",
                      self.d.text())
        return (float(m.group(1)), float(m.group(2))) if m else None


def course_range(q, s, tq, ts):
    dr = (ts[0] / 10 + tq[0]) - (s[0] / 10 + q[0])
    dc = (ts[1] / 10 + tq[1]) - (s[1] / 10 + q[1])
    rng = math.hypot(dr, dc)
    base = 90 if dc > 0 else 270 if dc < 0 else 180 if dr > 0 else 0
    off = 0 if dc == 0 else math.degrees(math.atan(dr / dc))
    return (off + base) / 45 + 1, rng


class Mission(Player):
    def sign_on(self):
        self.g.key(1, '"n"')
        t, d, _ = self.g.wait_for(
            lambda d: d.has("Enter your name in the Captain's Log:") and d.cursor[2], 1, start=0.5)
        self.type_at(t + 0.1, ['"%s"' % NAME, "<Enter>"])
        m = re.search(r"by Startime (\d\d:\d\d:\d\d)", d.text())
        self.deadline = m.group(1)
        return self.settle(t + 0.2)

    def shields(self, units):
        self.say("  shields", units)
        return self.order(['"s"'], [("Number of Units to Shields:", ["<C-End>", '"%d"' % units, "<Enter>"])])

    def nav(self, course, power):
        t = self.type_at(self.t + 0.1, ['"n"'])
        tt, d, _ = self.g.wait_for(at_field(" Enter Course"), t - 0.1, start=0.2)
        if tt is None:
            raise RuntimeError("no course prompt\n" + (d.text() if d else "") + str(d.cursor if d else ""))
        t = self.type_at(tt + 0.1, ['"%.2f"' % course, "<Enter>"])
        tt, d, _ = self.g.wait_for(at_field(" Enter Power Factor"), t - 0.1, start=0.2)
        m = re.search(r"Enter Power Factor \(0-([\d.]+)\)", d.rows[17])
        self.maxp = float(m.group(1))
        power = min(power, self.maxp if self.maxp != 0.9 else 0.9)
        self.say("  nav course %.2f power %.2f (max %s)" % (course, power, m.group(1)))
        t = self.type_at(tt + 0.1, ['"%s"' % fmt_power(max(power, 0.1)), "<Enter>"])
        r = self.settle(t - 0.1)
        if self.d is not None and waiting(self.d) == "order":
            self.damage()
        return r

    def scan_record(self):
        self.order(['"l"'])
        if "LASER SENSOR INOPERABLE" in self.d.text():
            self.laser_broken = True
            self.say("  laser scan inoperable")
        else:
            self.laser_broken = False
            self.read_scan()
        self.say("  record", len(self.record), sorted((k, v) for k, v in self.record.items() if v >= 10))

    def max_power(self):
        if self.warp_damaged():
            return 0.9
        return 8 if self.devices[1] >= 2 else 4

    def warp_damaged(self):
        return self.devices[1] < 0

    devices = [0.0] * 11

    def damaged(self, i):
        return self.devices[i] < 0

    def play(self, limit=600):
        self.repaired = False
        self.sign_on()
        last_pos = None
        stuck = 0
        for n in range(limit):
            if self.d is None:
                return "lost"
            w = waiting(self.d)
            if w != "order":
                return w
            p = panel(self.d)
            self.say("[%d] t=%.1f %s q=%s s=%s E=%s S=%s T=%s left=%s %s runs=%d" % (
                n, self.t, p["stardate"], p["q"], p["s"], p["energy"], p["shields"],
                p["torpedoes"], p["left"], p["condition"], self.g.runs))
            self.say("  devices", " ".join("%.2f" % v for v in self.devices))
            self.record_here(p)
            if p["condition"] == "* RED *" and not p["docked"]:
                self.fight(p)
                if self.d is not None and waiting(self.d) == "order":
                    self.damage()
                continue
            if p["docked"]:
                if not self.checked_dock:
                    self.checked_dock = True
                    self.repair()
                    continue
            else:
                self.checked_dock = False
            # Look around, then pick where to go.
            if p["q"] != self.scanned_in and any(
                    self.record.get((p["q"][0] + a, p["q"][1] + b)) is None
                    for a in (-1, 0, 1) for b in (-1, 0, 1)
                    if 1 <= p["q"][0] + a <= 8 and 1 <= p["q"][1] + b <= 8):
                self.scan_record()
                self.scanned_in = p["q"]
                continue
            if p["q"] != self.scanned_in:
                self.scanned_in = None
            target, why = self.choose(p)
            self.say("  target", target, why)
            pos = (p["q"], p["s"])
            if pos == last_pos:
                stuck += 1
            else:
                stuck = 0
            last_pos = pos
            if why == "base" and target == p["q"]:
                self.approach_base(p, stuck)
                continue
            if p["shields"] < 600 and p["energy"] + p["shields"] > 1000 and not p["docked"] \
                    and not self.damaged(8):
                self.shields(min(1000, (p["energy"] + p["shields"]) // 2))
                continue
            self.fly_to(p, target, stuck)
        return "limit"

    checked_dock = False
    manoeuvres = 0
    scanned_in = None
    laser_broken = False

    def record_here(self, p):
        # The quadrant the ship is in holds warships exactly when the condition is red.
        code = self.record.get(p["q"])
        if code is not None and p["condition"] != "* RED *" and not p["docked"] and code >= 100:
            self.record[p["q"]] = code % 100

    def choose(self, p):
        q = p["q"]
        def dist(a):
            return math.hypot(a[0] - q[0], a[1] - q[1])
        bases = [k for k, v in self.record.items() if (v // 10) % 10 == 1]
        fleets = [k for k, v in self.record.items() if v >= 100]
        low = p["energy"] + p["shields"] < 1400 or p["torpedoes"] < 3
        if low and bases:
            return min(bases, key=dist), "base"
        if fleets:
            return min(fleets, key=dist), "warships"
        unknown = [(i, j) for i in range(1, 9) for j in range(1, 9) if (i, j) not in self.record]
        # The unknown quadrant nearest, but a scan's width inside the galaxy.
        goal = min(unknown, key=dist)
        if not self.laser_broken:
            goal = (min(max(goal[0], 2), 7), min(max(goal[1], 2), 7))
        if goal == q:
            goal = min([u for u in unknown if u != q] or unknown, key=dist)
        return goal, "explore"

    def fly_to(self, p, target, stuck):
        course, rng = course_range(p["q"], p["s"], target, (5, 5))
        if stuck >= 1:
            # Blocked: a sidestep across the course, to one side and then the other.
            side = 2 if (stuck // 2) % 2 == 0 else -2
            self.nav((course - 1 + side) % 8 + 1, 0.2 if stuck % 2 else 0.1)
            return
        self.nav(course, rng)

    def map_find(self, cell):
        for r in range(1, 11):
            row = self.d.rows[r + 3]
            for c in range(1, 11):
                if row[3 * c + 1:3 * c + 4] == cell:
                    return (r, c)
        return None

    def map_objects(self):
        out = {}
        for r in range(1, 11):
            row = self.d.rows[r + 3]
            for c in range(1, 11):
                cell = row[3 * c + 1:3 * c + 4]
                if cell.strip() and cell != "°Ö°":
                    out[(r, c)] = cell
        return out

    def clear_shot(self, me, target, objects):
        course, _ = course_range((0, 0), me, (0, 0), target)
        for cell in torpedo_cells(me, course):
            if cell == target:
                return course
            if cell in objects:
                return None
        return None

    def map_ships(self):
        out = []
        for shape in ("⌐º¬", "}º{", "/V\\"):
            for r in range(1, 11):
                row = self.d.rows[r + 3]
                for c in range(1, 11):
                    if row[3 * c + 1:3 * c + 4] == shape:
                        out.append((r, c))
        return out

    def approach_base(self, p, stuck):
        base = self.map_find("╟Ö╢")
        cr = None
        if base:
            cr = course_range((0, 0), p["s"], (0, 0), base)
        elif not self.damaged(4):
            self.order(['"e"'])
            cr = self.starbase_course()
        elif not self.damaged(9):
            if self.order(['"c"'], [("Computer active", ['"s"'])]):
                cr = self.starbase_course()
            else:
                self.devices[9] = -1
        if not cr:
            self.say("  no starbase course?")
            self.nav(1 + (self.g.runs % 8), 0.3)
            return
        course, rng = cr
        if stuck >= 1:
            side = 2 if (stuck // 2) % 2 == 0 else -2
            self.nav((course - 1 + side) % 8 + 1, 0.1)
            return
        power = max(0.1, math.floor((rng - 0.1) * 10 + 0.5) / 10)
        self.nav(course, power)

    def repair(self):
        self.say("  docked: damage report")
        if self.damage() is None and not self.damaged(9):
            # Damage control is out: the computer's status report ends in the damage
            # screen all the same, with the starbase's offer.
            self.say("  through the computer's status report")
            if not self.order(['"c"'], [("Computer active", ['"m"'])]):
                self.devices[9] = -1
                return
            for _ in range(2):
                if self.d is not None and waiting(self.d) == "anykey":
                    self.g.key(self.t + 0.1, "<Space>")
                    self.settle(self.t + 0.1, start=0.4)

    def fight(self, p):
        if p["shields"] < 500 and p["energy"] + p["shields"] > 800 and not self.damaged(8):
            self.shields(min(1000, (p["energy"] + p["shields"]) * 2 // 3))
            return
        ships = []
        if not self.damaged(4):
            self.order(['"e"'])
            ships = self.warships_here()
        pn = panel(self.d)
        me, energy, torps = pn["s"], pn["energy"], pn["torpedoes"]
        w = len(ships)
        accuracy = 0.6 if self.damaged(9) else 1.0
        need = None
        if not ships and self.damaged(4):
            ships_guess = [(320, r, c) for r, c in self.map_ships()]
        else:
            ships_guess = ships
        if ships_guess:
            need = 0
            w = len(ships_guess)
            for e, r, c in ships_guess:
                f = 0.02 * math.hypot(r - me[0], c - me[1])
                share = 1 / w - f
                if share <= 0.05:
                    need = None
                    break
                need = max(need, (e + 25) / share / accuracy)
            if need is not None:
                need = int(need) + 1
        self.say("  warships", ships, "phasers need", need)
        phasers_ok = not self.damaged(5)
        tubes_ok = not self.damaged(6) and torps > 0
        if phasers_ok and need is not None and need <= energy - 250 and (
                w > 1 or not tubes_ok or need <= 450):
            self.order(['"p"'], [("Number of Units to fire:", ['"%d"' % need, "<Enter>"])])
            return
        if tubes_ok:
            objects = self.map_objects()
            targets = [(r, c) for e, r, c in ships] or self.map_ships()
            for r, c in targets:
                objects.setdefault((r, c), "ship")
            shots = [(math.hypot(t[0] - me[0], t[1] - me[1]), t, self.clear_shot(me, t, objects))
                     for t in targets]
            shots = [x for x in shots if x[2] is not None]
            if shots:
                _, target, course = min(shots)
                self.say("  torpedo course %.2f at %s" % (course, target))
                self.order(['"t"'], [("Photon Torpedo Course", ['"%.2f"' % course, "<Enter>"])])
                self.say("   " + "\n   ".join(r.rstrip() for r in self.d.rows[18:25] if r.strip()))
                return
            if targets and self.manoeuvres < 3:
                self.manoeuvres += 1
                self.say("  no clear shot: let them manoeuvre")
                self.order(['"m"'])
                return
        self.manoeuvres = 0
        if phasers_ok and energy > 300:
            units = need if need is not None and need <= energy - 50 else energy // 2
            self.order(['"p"'], [("Number of Units to fire:", ['"%d"' % units, "<Enter>"])])
            return
        # Nothing left to fight with: leave for a starbase.
        bases = [k for k, v in self.record.items() if (v // 10) % 10 == 1]
        q = p["q"]
        if bases:
            target = min(bases, key=lambda a: math.hypot(a[0] - q[0], a[1] - q[1]))
        else:
            target = (q[0], q[1] + 1 if q[1] < 8 else q[1] - 1)
        self.fly_to(p, target, 0)


def torpedo_cells(me, course):
    """The cells a torpedo from sector `me` on `course` passes, as the game flies it."""
    a = (course - 1) * 45 * 0.017453292
    rows, cols = round(2 * math.cos(a), 4), round(2 * math.sin(a), 4)
    gx, gy = (me[0] - 1) / 10, (me[1] - 1) / 10
    ex = math.floor((gx - rows) * 10 + 0.5) / 10
    ey = math.floor((gy + cols) * 10 + 0.5) / 10
    dx = math.floor((ex - gx) / 2 * 1000) / 1000
    dy = math.floor((ey - gy) / 2 * 1000) / 1000
    x, y = float(me[0]), float(me[1])
    out = []
    for _ in range(40):
        x += dx
        y += dy
        cell = (math.floor(x + 0.5), math.floor(y + 0.5))
        out.append(cell)
        if not (1 <= cell[0] <= 10 and 1 <= cell[1] <= 10):
            break
    return out


def _finish(self):
    """The verdict's key, the score box's key, no volunteer, the farewell's key."""
    self.g.key(self.t + 0.1, "<Space>")
    t, d, _ = self.g.wait_for(lambda d: d.has("TOP TEN SCOREBOX") and d.has("<Press any <KEY>"),
                              self.t + 0.1, start=0.3)
    self.snaps = {"verdict": self.t, "scores": t}
    self.g.key(t + 0.1, "<Space>")
    t, d, _ = self.g.wait_for(lambda d: d.has("Let him step forward") and d.cursor[2], t + 0.1,
                              start=0.3)
    self.snaps["volunteer"] = t
    self.g.key(t + 0.1, '"no"')
    self.g.key(t + 0.3, "<Enter>")
    t, d, _ = self.g.wait_for(lambda d: d.has("on your next endeavor!"), t + 0.3, start=0.3)
    self.snaps["farewell"] = t
    self.g.key(t + 0.1, "<Space>")
    self.t = t + 0.1
    print("snaps", self.snaps, file=sys.stderr)


Mission.finish = _finish


def fmt_power(p):
    s = ("%.2f" % p).rstrip("0").rstrip(".")
    return s[:4]


if __name__ == "__main__":
    clock = sys.argv[1] if len(sys.argv) > 1 else "10:00:05"
    m = Mission(clock)
    try:
        result = m.play()
        if result == "anykey":
            m.finish()
    except RuntimeError as e:
        result = "error"
        print(e, file=sys.stderr)
    print("RESULT", result, "t=%.1f" % m.t, "runs", m.g.runs, file=sys.stderr)
    if m.d:
        print(m.d.text(), file=sys.stderr)
    script = m.g.script([])
    if len(sys.argv) > 2:
        with open(sys.argv[2], "w") as f:
            f.write(script)
    else:
        sys.stdout.write(script)
    shutil.rmtree(WORK, ignore_errors=True)
