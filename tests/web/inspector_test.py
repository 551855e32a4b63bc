"""The page's inspector in Debian's Chromium: its grid shows the DAC kretox-capture has at
the same frame; pointing at a floor pixel names an entry of the floor; holding the floor
keeps its entries in the view for 70 frames and more while the sky's still move, and
the PC's own colours move on; pause holds picture and music, a step shows the next CRT
frame with kretox-capture's colours of it, run goes on. (With Inspect never pressed, the page is the one
web_page_in_chromium checks frame for frame.)

usage: /usr/bin/python3 inspector_test.py PAGE_FOLDER KRETOX_CAPTURE"""
import base64
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import check, console_is_clean, script_main  # noqa: E402
from chromium import Browser, StaticServer  # noqa: E402
from page_test import reference_frame_dacs  # noqa: E402

MENU = "window.kretox && kretox.canvasText().includes('Press F1-F10')"
# The show's palette layout: the floor's 50 entries from 16 on, the sky's 80 to 94.
FLOOR = range(16, 66)
SKY = range(80, 95)
HELD_FRAMES = 70
MOST_LAG = 3   # retraces the PC may have slept through before the pause
SWAY_PHASES = 372
SWATCH, SIDE = 18, 16   # the grid's swatch size and entries per row, as inspect.js draws it

# The grid's colour at each swatch's middle, and the frame the view shows, at once.
GRID = """(() => {
  const grid = document.querySelector('#inspector canvas');
  const pixels = grid.getContext('2d').getImageData(0, 0, grid.width, grid.height).data;
  const colours = [];
  for (let entry = 0; entry < 256; ++entry) {
    const x = (entry %% %(side)d) * %(swatch)d + %(swatch)d / 2;
    const y = Math.floor(entry / %(side)d) * %(swatch)d + %(swatch)d / 2;
    const i = 4 * (y * grid.width + x);
    colours.push(pixels[i], pixels[i + 1], pixels[i + 2]);
  }
  return {frame: kretoxInspector.state().frame, colours};
})()""" % {'side': SIDE, 'swatch': SWATCH}


def press(browser, button):
    """One of the inspector's time buttons: pause, step, run."""
    box = browser.box('#inspector button[data-do="%s"]' % button)
    browser.click(box['x'] + box['width'] / 2, box['y'] + box['height'] / 2)


def widened(dac):
    return [((c & 0x3F) << 2) | ((c & 0x3F) >> 4) for c in dac]


def inspector_test(page_folder, capture, scratch):
    server, browser = StaticServer(page_folder), Browser()
    try:
        browser.viewport(1280, 960)
        browser.navigate(server.url)
        browser.wait_for(MENU)
        check(browser.evaluate('window.kretoxInspector === undefined'),
              'the inspector is not loaded before it is asked for')
        browser.press_key('F4')
        browser.wait_for('kretox.frame() && kretox.frame().mode === 0x13')
        key_frame = int(browser.evaluate('kretox.figures().lastKeyFrame'))
        browser.wait_for('kretox.frame().number >= %d' % (key_frame + 30))
        box = browser.box('#inspect')
        browser.click(box['x'] + box['width'] / 2, box['y'] + box['height'] / 2)
        browser.wait_for('window.kretoxInspector && kretoxInspector.state().dac')

        # The show's counters beside the frame: one animation step per ordinary frame moves
        # the sway's phase by one (of 372), within page 0.
        one = browser.evaluate('kretoxInspector.state()')
        browser.wait_for('kretoxInspector.state().frame >= %d' % (one['frame'] + 20))
        two = browser.evaluate('kretoxInspector.state()')
        steps = (two['swayPhase'] - one['swayPhase']) % SWAY_PHASES
        check(one['textPage'] == two['textPage'] == 0 and steps == (two['frame'] - one['frame']) % SWAY_PHASES,
              'the inspector counts page 0 and the sway phase a step a frame (frames %d, %d: phases %s, %s)'
              % (one['frame'], two['frame'], one['swayPhase'], two['swayPhase']))

        shown = browser.evaluate(GRID)
        frame = int(shown['frame'])
        # That frame's, or one a little before when the PC slept through retraces.
        reference = reference_frame_dacs(capture, key_frame, [frame - lag for lag in range(MOST_LAG + 1)], scratch)
        same = sorted((number for number, dac in reference.items() if widened(dac) == shown['colours']), reverse=True)
        check(same != [], "the grid shows frame %d's DAC as kretox-capture has it (%s)"
              % (frame, 'of frame %d' % same[0] if same else 'of none of the %d frames up to it' % (MOST_LAG + 1)))

        memory = base64.b64decode(browser.evaluate('kretox.frame().memory'))
        at = next(i for i in range(320 * 150, len(memory)) if memory[i] in FLOOR)
        x, y = at % 320, at // 320
        picture = browser.box('#screen')
        browser.page('Input.dispatchMouseEvent', type='mouseMoved', x=picture['x'] + (x + 0.5) * picture['width'] / 320,
                     y=picture['y'] + (y + 0.5) * picture['height'] / 200)
        pointed = browser.wait_for("kretoxInspector.state().pointed", 5)
        named = int(pointed.split('index ')[1].split(',')[0]) if 'index ' in pointed else None
        check(named in FLOOR and 'floor' in pointed and pointed.startswith('Pixel (%d, %d)' % (x, y)),
              'pointing at a floor pixel names an entry of the floor (%r)' % pointed)

        hold = browser.evaluate("(() => { const box = [...document.querySelectorAll('#inspector .holds label')]"
                                ".find((l) => l.textContent.trim() === 'floor').getBoundingClientRect();"
                                " return {x: box.x + 6, y: box.y + box.height / 2}; })()")
        browser.click(hold['x'], hold['y'])
        browser.wait_for("document.querySelector('#inspector .holds input[value=\"1\"]').checked", 5)
        first = browser.evaluate('kretoxInspector.state()')
        first_pc = base64.b64decode(browser.evaluate('kretox.frame().dac'))
        views = []
        while True:
            time.sleep(0.1)
            state = browser.evaluate('kretoxInspector.state()')
            views.append(state['dac'])
            if state['frame'] - first['frame'] > HELD_FRAMES:
                break
        last_pc = base64.b64decode(browser.evaluate('kretox.frame().dac'))
        floor_kept = all(view[3 * e:3 * e + 3] == first['dac'][3 * e:3 * e + 3] for view in views for e in FLOOR)
        sky_moved = any(view[3 * e:3 * e + 3] != first['dac'][3 * e:3 * e + 3] for view in views for e in SKY)
        pc_moved = any(first_pc[3 * e:3 * e + 3] != last_pc[3 * e:3 * e + 3] for e in FLOOR)
        check(floor_kept and sky_moved, 'holding the floor keeps its entries over %d frames in the view (%s)'
              ' while the sky\'s move (%s)' % (state['frame'] - first['frame'], floor_kept, sky_moved))
        check(pc_moved, "and the PC's own floor colours moved on")
        page = browser.wait_for('kretoxInspector.state().textPage > 0 && kretoxInspector.state()', 10)
        check(page['textPage'] == 1, 'then the inspector shows page 1 (frame %d)' % page['frame'])

        # Pause: nothing moves, the music neither; a step is one CRT frame more, with the
        # colours the next retrace loads (kretox-capture's of that frame); run goes on.
        press(browser, 'pause')
        time.sleep(0.3)
        paused = browser.evaluate('[kretox.frame().number, kretox.figures().sound.played]')
        paused_dac = base64.b64decode(browser.evaluate('kretox.frame().dac'))
        time.sleep(0.6)
        still = browser.evaluate('[kretox.frame().number, kretox.figures().sound.played]')
        check(still == paused, 'paused, the picture and the music stand still (%s, then %s)' % (paused, still))
        stepped = []
        for _ in range(3):
            press(browser, 'step')
            browser.evaluate('new Promise((done) => setTimeout(done, 200))')
            stepped.append(browser.evaluate('kretox.frame()'))
        numbers = [int(frame['number']) for frame in stepped]
        check(numbers == [still[0] + 1, still[0] + 2, still[0] + 3],
              'each step shows the next CRT frame (%d, then %s)' % (still[0], numbers))
        # In real time a busy machine can make the PC sleep through a retrace before the
        # pause, and its colours are then those of a frame before kretox-capture's ever
        # after; the steps must keep that distance, one retrace's load each.
        wanted = sorted({n - lag for n in [still[0]] + numbers for lag in range(MOST_LAG + 1)})
        reference = reference_frame_dacs(capture, key_frame, wanted, scratch)
        lags = [lag for lag in range(MOST_LAG + 1) if reference[still[0] - lag] == paused_dac]
        lag = lags[0] if lags else None
        wrong = [n for n, frame in zip(numbers, stepped)
                 if lag is None or base64.b64decode(frame['dac']) != reference[n - lag]]
        check(lag is not None and wrong == [], "with the colours of kretox-capture's next frames, one retrace's load"
              " a step (%s behind before the pause; not: %s)" % (lag, wrong))
        press(browser, 'run')
        browser.wait_for('kretox.frame().number > %d' % (numbers[-1] + 20), 5)
        check(browser.evaluate('kretox.figures().sound.played') > still[1], 'run: the show and its music go on')
        console_is_clean(browser)
    finally:
        browser.close()
        server.close()


def main():
    return script_main(__doc__, 2, 'kretox-inspector-test-',
                       lambda scratch, page, capture: inspector_test(page, capture, scratch))

if __name__ == '__main__':
    sys.exit(main())
