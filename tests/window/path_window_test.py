#!/usr/bin/env python3
"""The path a new player takes, in the real window under a virtual display, driven by real X input
(xdotool) and checked on pictures of the window (xwd), never on the game's state:

start screen -> menu -> Play -> the map, dragged, moves -> level 1's node -> its popup's Play ->
one swap found on the picture of the board -> the move counter changes -> Escape -> the pause popup.

Usage: path_window_test.py QUINCE OUT_DIR. Every step waits by polling pictures (never a fixed
sleep), so a loaded machine only makes it slower. The pictures of each step are left in OUT_DIR.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

STEP_TIMEOUT = 120.0  # seconds a step may take on a loaded machine
POLL = 0.2
# A board at rest may still move a little: once the player is idle the hint nods two pieces
# (a few per cent of the board's pixels), while a slide-in or a cascade changes most of it.
BOARD_QUIET = 0.05


class Fail(Exception):
    pass


class Picture:
    """A window grab: width, height and rows of RGB bytes."""

    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows

    @staticmethod
    def from_xwd(data):
        hdr = struct.unpack('>25I', data[:100])
        header_size, width, height = hdr[0], hdr[4], hdr[5]
        byte_order, bits_per_pixel, bytes_per_line, ncolors = hdr[7], hdr[11], hdr[12], hdr[19]
        if bits_per_pixel != 32:
            raise Fail('xwd: %d bits per pixel; 32 expected' % bits_per_pixel)
        pixels = data[header_size + ncolors * 12:]
        # Least significant byte first: blue, green, red, unused.
        r, g, b = (2, 1, 0) if byte_order == 0 else (1, 2, 3)
        rows = []
        for y in range(height):
            line = pixels[y * bytes_per_line:y * bytes_per_line + width * 4]
            row = bytearray(width * 3)
            row[0::3], row[1::3], row[2::3] = line[r::4], line[g::4], line[b::4]
            rows.append(bytes(row))
        return Picture(width, height, rows)

    def pixel(self, x, y):
        i = 3 * x
        return tuple(self.rows[y][i:i + 3])

    def box(self, box):
        x0, y0, x1, y1 = box
        return max(0, x0), max(0, y0), min(self.width, x1), min(self.height, y1)

    def changed(self, other, box, step=2, tolerance=40):
        """The part of the box's pixels (sampled every `step`) that differ noticeably."""
        x0, y0, x1, y1 = self.box(box)
        n = differ = 0
        for y in range(y0, y1, step):
            a, b = self.rows[y], other.rows[y]
            for x in range(x0, x1, step):
                i = 3 * x
                n += 1
                if abs(a[i] - b[i]) + abs(a[i + 1] - b[i + 1]) + abs(a[i + 2] - b[i + 2]) > tolerance:
                    differ += 1
        return differ / max(n, 1)

    def find(self, test, box, min_row=1):
        """The centre of the band of rows in the box where most pixels pass `test`, or None."""
        x0, y0, x1, y1 = self.box(box)
        counts = []
        for y in range(y0, y1):
            row = self.rows[y]
            xs = [x for x in range(x0, x1, 2) if test(row[3 * x], row[3 * x + 1], row[3 * x + 2])]
            counts.append((y, xs))
        best = max((len(xs) for _, xs in counts), default=0)
        if best < min_row:
            return None
        band = [(y, xs) for y, xs in counts if len(xs) >= best * 0.6]
        ys = [y for y, _ in band]
        xs = [x for _, row in band for x in row]
        return (sum(xs) // len(xs), (min(ys) + max(ys)) // 2)

    def png(self, path):
        raw = b''.join(b'\0' + r for r in self.rows)

        def chunk(kind, body):
            return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)

        with open(path, 'wb') as f:
            f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', self.width, self.height, 8, 2, 0, 0, 0)) +
                    chunk(b'IDAT', zlib.compress(raw, 6)) + chunk(b'IEND', b''))


def green(r, g, b):
    return g > 150 and g > r + 50 and g > b + 50


def node_orange(r, g, b):
    return r > 200 and 90 < g < 150 and b < 70


def dark(r, g, b):
    return r + g + b < 260 and b >= r


def map_shown(p):
    """The map's top bar: a dark band across the screen below the status line."""
    x0, y0, x1, y1 = 20, 140, 520, 205
    n = sum(dark(*p.pixel(x, y)) for y in range(y0, y1, 4) for x in range(x0, x1, 4))
    return n > 0.5 * ((y1 - y0) // 4) * ((x1 - x0) // 4) and p.find(node_orange, MAP_AREA, 20) is not None


class Window:
    def __init__(self, env, wid, out):
        self.env, self.wid, self.out, self.shots = env, wid, out, 0

    def x(self, *args):
        subprocess.run(['xdotool'] + [str(a) for a in args], env=self.env, check=True)

    def grab(self):
        data = subprocess.run(['xwd', '-silent', '-id', str(self.wid)], env=self.env, check=True,
                              stdout=subprocess.PIPE).stdout
        return Picture.from_xwd(data)

    def save(self, picture, name):
        self.shots += 1
        picture.png(os.path.join(self.out, '%02d-%s.png' % (self.shots, name)))

    def wait(self, what, test):
        """Polls grabs until test(picture) holds; the picture, or a failure with the last grab kept."""
        deadline = time.monotonic() + STEP_TIMEOUT
        last = None
        while time.monotonic() < deadline:
            last = self.grab()
            if test(last):
                return last
            time.sleep(POLL)
        if last:
            last.png(os.path.join(self.out, 'timeout-%s.png' % what.replace(' ', '-')))
        raise Fail('%s did not show within %d s (last picture: timeout-%s.png)' % (what, STEP_TIMEOUT, what.replace(' ', '-')))

    def wait_briefly(self, test, seconds):
        """The first grab within `seconds` that passes, or None."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            p = self.grab()
            if test(p):
                return p
            time.sleep(POLL)
        return None

    def calm(self, box, quiet, seconds):
        """Like settle, but None when the box keeps changing for `seconds`."""
        previous = [self.grab()]

        def still(p):
            ok = p.changed(previous[0], box) <= quiet
            previous[0] = p
            return ok

        return self.wait_briefly(still, seconds)

    def settle(self, what, box, quiet=0.01, hold=0.0):
        """Waits until grabs agree within `quiet` inside the box for `hold` seconds (two grabs in a
        row at least: a game stalled in the middle of a clip looks still for a grab or two)."""
        previous = [self.grab(), time.monotonic()]

        def still(p):
            if p.changed(previous[0], box) > quiet:
                previous[:] = [p, time.monotonic()]
                return False
            return time.monotonic() - previous[1] >= hold

        return self.wait(what + ' at rest', still)

    def click(self, at):
        self.x('mousemove', '--window', self.wid, at[0], at[1])
        self.x('click', 1)

    def press(self, at, what, test, attempts=4):
        """Clicks until the picture shows what the click leads to: a click the busy game missed
        (it came while the screen was still on its way) is made again."""
        for _ in range(attempts):
            self.click(at)
            p = self.wait_briefly(test, STEP_TIMEOUT / attempts)
            if p:
                return p
        raise Fail('%s did not show after %d clicks' % (what, attempts))

    def drag(self, start, end, steps=12, pace=1.0):
        # At a finger's pace: the game sees the press on its own frame before the finger moves
        # (`pace` stretches every pause, for a machine too busy to draw often).
        self.x('mousemove', '--window', self.wid, start[0], start[1])
        time.sleep(0.1 * pace)
        self.x('mousedown', 1)
        time.sleep(0.15 * pace)
        for i in range(1, steps + 1):
            self.x('mousemove', '--window', self.wid, start[0] + (end[0] - start[0]) * i // steps,
                   start[1] + (end[1] - start[1]) * i // steps)
            time.sleep(0.03 * pace)
        time.sleep(0.1 * pace)
        self.x('mouseup', 1)


MAP_AREA = (0, 230, 540, 860)  # between the map's top bar and its social bar


def board_cells(p, size):
    """The board's cells (centres) from the picture: the frame around the board is the widest band
    of light yellow rows and columns in the middle of the screen."""
    def frame(r, g, b):
        return r > 200 and g > 170 and b < 170 and r - b > 60

    cols = [x for x in range(p.width) if sum(frame(*p.pixel(x, y)) for y in range(200, p.height - 200, 3)) > 60]
    if not cols:
        return None
    x0, x1 = min(cols), max(cols)
    # The board's height: the longest run of frame down its left edge.
    run, best, y0, y1 = 0, 0, 0, 0
    for y in range(p.height):
        run = run + 1 if frame(*p.pixel(x0 + 1, y)) else 0
        if run > best:
            best, y1 = run, y
            y0 = y - run + 1
    if x1 - x0 < 0.83 * p.width or not 0.92 < (y1 - y0) / (x1 - x0) < 1.08:
        return None  # another framed panel (a popup, the pre-play banner), not the square board
    pitch_x, pitch_y = (x1 - x0) / size[0], (y1 - y0) / size[1]
    return [[(int(x0 + pitch_x * (c + 0.5)), int(y0 + pitch_y * (r + 0.5))) for c in range(size[0])] for r in range(size[1])]


def piece_colours(p, cells):
    """Each cell's piece as the mean colour of a small square at its centre."""
    out = []
    for row in cells:
        line = []
        for (x, y) in row:
            px = [p.pixel(x + dx, y + dy) for dx in range(-6, 7, 3) for dy in range(-6, 7, 3)]
            line.append(tuple(sum(c[i] for c in px) // len(px) for i in range(3)))
        out.append(line)
    return out


def vivid(colour):
    return max(colour) > 150 and max(colour) - min(colour) > 100


def board_lit(p, cells):
    """Most cells show a bright piece: no banner or lesson dims the board."""
    colours = [c for row in piece_colours(p, cells) for c in row]
    return sum(vivid(c) for c in colours) >= 0.6 * len(colours)


def same(a, b):
    return sum(abs(a[i] - b[i]) for i in range(3)) < 60


def find_swap(colours):
    """A swap of two neighbours that lines up three of one colour, from the picture's colours."""
    rows, cols = len(colours), len(colours[0])

    def line_at(g, r, c):
        k = g[r][c]
        for dr, dc in ((0, 1), (1, 0)):
            run = 1
            for s in (1, -1):
                rr, cc = r + dr * s, c + dc * s
                while 0 <= rr < rows and 0 <= cc < cols and same(g[rr][cc], k):
                    run += 1
                    rr, cc = rr + dr * s, cc + dc * s
            if run >= 3:
                return True
        return False

    for r in range(rows):
        for c in range(cols):
            for dr, dc in ((0, 1), (1, 0)):
                r2, c2 = r + dr, c + dc
                if r2 >= rows or c2 >= cols:
                    continue
                g = [list(x) for x in colours]
                g[r][c], g[r2][c2] = g[r2][c2], g[r][c]
                if line_at(g, r, c) or line_at(g, r2, c2):
                    return (r, c), (r2, c2)
    return None


def run(quince, out):
    os.makedirs(out, exist_ok=True)
    data = tempfile.mkdtemp(prefix='quince-path-')
    procs = []
    try:
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(['Xvfb', '-displayfd', str(write_fd), '-screen', '0', '600x1000x24', '-nolisten', 'tcp'],
                                pass_fds=(write_fd,), stderr=subprocess.DEVNULL)
        procs.append(xvfb)
        os.close(write_fd)
        display = b''
        while not display.endswith(b'\n'):
            chunk = os.read(read_fd, 16)
            if not chunk:
                raise Fail('Xvfb did not start')
            display += chunk
        os.close(read_fd)
        env = dict(os.environ, DISPLAY=':' + display.decode().strip(), SDL_AUDIODRIVER='dummy',
                   DBUS_SESSION_BUS_ADDRESS='unix:path=/nonexistent/quince-no-bus')
        log = open(os.path.join(out, 'quince.log'), 'w')
        game = subprocess.Popen([quince, '--data-dir', data, '--offline', '--seed', '7'], env=env, stdout=log, stderr=log)
        procs.append(game)

        deadline = time.monotonic() + STEP_TIMEOUT
        wid = None
        while wid is None and time.monotonic() < deadline:
            if game.poll() is not None:
                raise Fail('the game ended with status %d before its window opened' % game.returncode)
            found = subprocess.run(['xdotool', 'search', '--pid', str(game.pid), '--name', 'Quince'], env=env,
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.split()
            wid = int(found[-1]) if found else None
            time.sleep(POLL)
        if wid is None:
            raise Fail('no game window within %d s' % STEP_TIMEOUT)
        w = Window(env, wid, out)

        start = w.wait('the start screen', lambda p: p.changed(Picture(p.width, p.height, [bytes(len(p.rows[0]))] * p.height),
                                                                (0, 0, p.width, p.height)) > 0.5)
        w.save(start, 'start')
        menu = w.wait("the menu's Play", lambda p: p.find(green, (60, 380, 480, 640), 60) is not None)
        menu = w.settle('the menu', (0, 0, menu.width, menu.height))
        w.save(menu, 'menu')
        w.press(menu.find(green, (60, 380, 480, 640), 60), 'the map', map_shown)
        first_map = w.settle('the map', MAP_AREA)
        w.save(first_map, 'map')

        # A drag the busy game took in one frame moves nothing: made again, slower.
        for attempt in range(3):
            w.drag((270, 350), (270, 750), pace=1 + 2 * attempt)
            dragged = w.settle('the dragged map', MAP_AREA)
            moved = first_map.changed(dragged, MAP_AREA)
            if moved >= 0.2:
                break
        w.save(dragged, 'map-dragged')
        if moved < 0.2:
            raise Fail('the map did not follow the drag: %.0f%% of it changed' % (moved * 100))

        # Back down to level 1, which the map opened on.
        for _ in range(3):
            w.drag((270, 750), (270, 300))
        back = w.settle('the map dragged back', MAP_AREA, hold=1.5)
        w.save(back, 'map-back')
        node = back.find(node_orange, MAP_AREA, 20)
        if node is None:
            raise Fail("level 1's node is not in view after dragging back")
        popup = w.press(node, "the level popup's Play", lambda p: p.changed(back, MAP_AREA) > 0.3 and
                        p.find(green, (60, 300, 480, 800), 60) is not None)
        popup = w.settle('the level popup', (0, 0, popup.width, popup.height), hold=1.5)
        w.save(popup, 'level-popup')
        w.press(popup.find(green, (60, 300, 480, 800), 60), 'the level',
                lambda p: p.changed(popup, (0, 0, p.width, p.height)) > 0.3)

        # Level 1 (9 x 9): the board framed, and at rest. Its lesson dims all but one move, so the
        # first touch (on the board's frame corner, no piece) takes the lesson away.
        # Level 1 (9 x 9) after its pre-play banner. Its lesson dims all but one move once the board
        # is in: the board's frame (no piece there) is touched until the board stays lit at rest.
        deadline = time.monotonic() + STEP_TIMEOUT
        ready = None
        known = None  # the lesson dims the board's frame too: then the cells seen before are touched
        while ready is None and time.monotonic() < deadline:
            p = w.grab()
            cells = board_cells(p, (9, 9))
            if not cells:
                if known:
                    w.click((known[0][0][0] - 8, known[0][0][1] - 8))
                time.sleep(POLL if not known else 0.5)
                continue
            known = cells
            board_box = (cells[0][0][0] - 20, cells[0][0][1] - 20, cells[-1][-1][0] + 20, cells[-1][-1][1] + 20)
            if board_lit(p, cells):
                # Lit and at rest, or the lesson has come over it meanwhile: then touch again.
                calm = w.calm(board_box, BOARD_QUIET, 8)
                if calm and board_lit(calm, cells) and board_cells(calm, (9, 9)) == cells:
                    ready = calm
                    break
            if w.shots < 7:
                w.save(p, 'level')
            w.click((cells[0][0][0] - 8, cells[0][0][1] - 8))
            time.sleep(0.5)
        if ready is None:
            w.grab().png(os.path.join(out, 'timeout-board.png'))
            raise Fail('no lit 9 x 9 board at rest within %d s (last picture: timeout-board.png)' % STEP_TIMEOUT)
        w.save(ready, 'board')
        # One swap found on the picture. A machine too busy to draw may take the whole drag in one
        # frame (no swap then, nothing spent): the drag is made again, slower each time.
        moves_box = (0, 0, ready.width // 4, 140)
        after = None
        for attempt in range(6):
            swap = find_swap(piece_colours(ready, cells))
            if swap is None:
                raise Fail('no swap that makes a line was found on the picture of the board')
            (r1, c1), (r2, c2) = swap
            w.drag(cells[r1][c1], cells[r2][c2], steps=4, pace=1 + attempt)
            # The counter's digits change and the board's pieces move; the board stays lit.
            after = w.wait_briefly(lambda p: p.changed(ready, moves_box, step=1) > 0.02 and board_lit(p, cells), 10)
            if after:
                break
            ready = w.settle('the board', board_box, quiet=BOARD_QUIET)
        if not after:
            raise Fail('six swaps found on the board left the move counter as it was')
        after = w.settle('the board after the swap', board_box, quiet=BOARD_QUIET)
        w.save(after, 'swapped')

        w.x('key', '--window', wid, 'Escape')
        paused = w.wait('the pause popup', lambda p: p.changed(after, board_box) > 0.3)
        paused = w.settle('the pause popup', (0, 0, paused.width, paused.height))
        w.save(paused, 'paused')
        print('path_window_test: start screen, menu, map dragged (%.0f%% changed), level 1, swap %s -> %s, '
              'move counter changed, pause: passed' % (moved * 100, swap[0], swap[1]))
        return 0
    except (Fail, subprocess.CalledProcessError) as e:
        print('path_window_test: FAILED: %s (pictures in %s)' % (e, out), file=sys.stderr)
        return 1
    finally:
        for p in reversed(procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
        shutil.rmtree(data, ignore_errors=True)


if __name__ == '__main__':
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(run(sys.argv[1], sys.argv[2]))
