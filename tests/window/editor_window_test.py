#!/usr/bin/env python3
"""The level editor in the real window, driven by real X input (xdotool) inside a virtual display
(xvfb-run), checked on grabs of the window (xwd) and on the files it saves:

`quince edit NEW.txt` -> the Cage brush (key 5) -> a drag across one row of the board paints it ->
S saves the level text (that row all cages) -> P plays the level -> E comes back to the editor ->
Z undoes the whole stroke -> Escape twice quits without saving the undo.

Usage: editor_window_test.py QUINCE OUT_DIR. Each step's picture is left in OUT_DIR.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import path_window_test as window  # noqa: E402  (the pictures and the waits of the window test)

# The board's square on the 540 x 960 window, and the rows of a new 9 x 9 level.
BOARD_LEFT, BOARD_TOP, BOARD_SIDE, SIDE = 54, 84, 432, 9
CELL = BOARD_SIDE // SIDE
ROW = 4


def cell_centre(col, row):
    return BOARD_LEFT + col * CELL + CELL // 2, BOARD_TOP + row * CELL + CELL // 2


def row_box(row):
    return BOARD_LEFT, BOARD_TOP + row * CELL, BOARD_LEFT + BOARD_SIDE, BOARD_TOP + (row + 1) * CELL


def map_rows(path):
    """The board rows of a level text: the lines of two-digit tokens."""
    rows = []
    for line in open(path):
        tokens = line.split()
        if tokens and all(len(t) == 2 and t.isdigit() for t in tokens):
            rows.append(tokens)
    return rows


def run(quince, out):
    os.makedirs(out, exist_ok=True)
    work = tempfile.mkdtemp(prefix='quince-editor-')
    level = os.path.join(work, 'new.txt')
    game = None
    try:
        log = open(os.path.join(out, 'quince.log'), 'w')
        game = subprocess.Popen([quince, 'edit', level, '--data-dir', os.path.join(work, 'data')], stdout=log, stderr=log)
        deadline = time.monotonic() + window.STEP_TIMEOUT
        wid = None
        while wid is None and time.monotonic() < deadline:
            if game.poll() is not None:
                raise window.Fail('the editor ended with status %d before its window opened' % game.returncode)
            found = subprocess.run(['xdotool', 'search', '--pid', str(game.pid), '--name', 'Quince'],
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.split()
            wid = int(found[-1]) if found else None
            time.sleep(window.POLL)
        if wid is None:
            raise window.Fail('no editor window within %d s' % window.STEP_TIMEOUT)
        w = window.Window(os.environ, wid, out)
        board = (BOARD_LEFT, BOARD_TOP, BOARD_LEFT + BOARD_SIDE, BOARD_TOP + BOARD_SIDE)
        first = w.wait('the editor', lambda p: p.changed(window.Picture(p.width, p.height, [bytes(len(p.rows[0]))] * p.height),
                                                         board) > 0.5)
        first = w.settle('the editor', board)
        w.save(first, 'editor')

        w.x('key', '--window', wid, '5')  # the Cage brush
        # A drag the busy editor took in one frame paints one cell: made again, slower.
        for attempt in range(3):
            w.drag(cell_centre(0, ROW), cell_centre(SIDE - 1, ROW), steps=3 * SIDE, pace=1 + 2 * attempt)
            painted = w.settle('the painted row', board)
            if all(painted.changed(first, (x - 6, y - 6, x + 6, y + 6), step=1) > 0.3
                   for x, y in (cell_centre(c, ROW) for c in range(SIDE))):
                break
            w.x('key', '--window', wid, 'z')  # a partial stroke is one undo away
            w.settle('the undone row', board)
        w.save(painted, 'painted')
        for col in range(SIDE):
            x, y = cell_centre(col, ROW)
            if painted.changed(first, (x - 6, y - 6, x + 6, y + 6), step=1) <= 0.3:
                raise window.Fail('cell %d of row %d was not painted by the drag' % (col, ROW))
        if painted.changed(first, row_box(ROW - 1)) > 0.02 or painted.changed(first, row_box(ROW + 1)) > 0.02:
            raise window.Fail('the drag painted outside its row')

        w.x('key', '--window', wid, 's')
        deadline = time.monotonic() + window.STEP_TIMEOUT
        while not os.path.exists(level) and time.monotonic() < deadline:
            time.sleep(window.POLL)
        if not os.path.exists(level):
            raise window.Fail('S did not save %s' % level)
        rows = map_rows(level)
        if len(rows) != SIDE or rows[ROW] != ['13'] * SIDE or any(r != ['11'] * SIDE for i, r in enumerate(rows) if i != ROW):
            raise window.Fail('the saved board is not a row of cages on plain cells: %s' % rows)

        w.x('key', '--window', wid, 'p')
        played = w.wait('the level played', lambda p: p.changed(painted, (0, 0, p.width, p.height)) > 0.3)
        played = w.settle('the level', (0, 0, played.width, played.height), quiet=0.05)
        w.save(played, 'played')
        w.x('key', '--window', wid, 'e')
        back = w.wait('the editor again', lambda p: p.changed(painted, board) < 0.02)
        w.save(back, 'back')

        w.x('key', '--window', wid, 'z')
        undone = w.wait('the stroke undone', lambda p: p.changed(first, board) < 0.02)
        w.save(undone, 'undone')

        # With the undo unsaved, the first Escape warns and the second quits.
        w.x('key', '--window', wid, 'Escape')
        time.sleep(1)
        w.x('key', '--window', wid, 'Escape')
        try:
            status = game.wait(window.STEP_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise window.Fail('two Escapes did not quit the editor')
        if status != 0:
            raise window.Fail('the editor quit with status %d' % status)
        if map_rows(level)[ROW] != ['13'] * SIDE:
            raise window.Fail('quitting without saving changed the saved level')
        print('editor: a dragged row of cages saved, played, come back to, undone, quit without saving')
    finally:
        if game and game.poll() is None:
            game.send_signal(signal.SIGTERM)
            game.wait(30)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    try:
        run(sys.argv[1], sys.argv[2])
    except window.Fail as e:
        sys.exit('editor window test: %s' % e)
