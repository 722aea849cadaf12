// Plays the web build in headless Chromium, as a player's browser would run
// it: node tests/web/browser_test.mjs WEB-FOLDER
//
// Every step waits for a sign (a printed line, a game script's wait-text or
// wait-scene, the page's exit code, the browser's own state), never for a
// set time, so a slow, loaded machine only makes it slower. Each case gets a
// fresh browser context (its own storage) unless it is about what storage
// keeps. One line per case; exits 1 when any failed.
//
// Screenshots go to MINDSMASHER_WEB_TEST_OUT (build/web-test/ by default).
import { cp, mkdtemp, mkdir, readFile, rm, writeFile, access } from 'node:fs/promises';
import { execFile, spawn } from 'node:child_process';
import { createServer } from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startServer } from './server.mjs';
import { GamePage, launchBrowser, launchProfile } from './browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const webDir = process.argv[2];
if (!webDir) {
  console.error('usage: node browser_test.mjs WEB-FOLDER   (the folder with mindsmasher.html)');
  process.exit(2);
}
const shots = path.resolve(process.env.MINDSMASHER_WEB_TEST_OUT ?? path.join(here, '..', '..', 'build', 'web-test'));

// How long any one sign may take (MINDSMASHER_WEB_TEST_DEADLINE seconds,
// 180 by default). Generous: a loaded two-core machine compiles the game and
// draws it in software.
const deadline = Number(process.env.MINDSMASHER_WEB_TEST_DEADLINE ?? 180);
if (!(deadline >= 10)) {
  console.error('MINDSMASHER_WEB_TEST_DEADLINE wants a number of seconds, 10 or more');
  process.exit(2);
}
const sign = deadline * 1000;
// The game scripts' own deadline for the same, in seconds: shorter, so the
// game's message about what it waited for comes first.
const within = Math.round(deadline * 0.8);
// Holds a game on its screen while the test looks at it; the context's end stops it.
const hold = 'wait 3600\n';

// Where the menu's buttons sit, as the game lays them out (src/scenes/MenuScene.cpp):
// screen fractions, x from the left, y from the bottom.
const menu = {
  levelMode: [0.5, 0.635],
  tapMode: [0.5, 0.425],
  musicSwitch: [0.3, 0.095],
  sfxSwitch: [0.7, 0.095],
  tagline: [0.5, 0.715],  // a caption, not a button: a tap there does nothing
  share: [0.74, 0.33],
  offers: [0.42, 0.33],
};
const script = (name, text) => ({ args: ['--script', `/tmp/${name}.txt`], files: { [`/tmp/${name}.txt`]: text } });
const settings = (...words) => ({ args: ['settings', ...words] });
// A script run in the tap mode, after any other arguments (--autoplay, say).
const inTapMode = (name, text, ...more) => ({ ...script(name, text), args: ['--scene', 'Game', ...more, '--script', `/tmp/${name}.txt`] });

let browser;
let server;
const results = [];

// One case, in a fresh context; `profile` gives it a browser with an
// ordinary profile of its own (a fresh folder) instead of a private one.
async function run(name, body, { profile = false, ...contextOptions } = {}) {
  const started = Date.now();
  const options = { locale: 'en-US', viewport: { width: 540, height: 960 }, ...contextOptions };
  const userDir = profile ? await mkdtemp(path.join(os.tmpdir(), 'mindsmasher-profile-')) : null;
  const context = profile ? await launchProfile(userDir, options) : await browser.newContext(options);
  const pages = [];
  const open = async (plan, url = server.url) => {
    const game = await GamePage.open(context, plan);
    pages.push(game);
    await game.goto(url + 'mindsmasher.html', sign);
    return game;
  };
  try {
    await body({ context, open });
    results.push({ name, ok: true });
    console.log(`pass  ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (e) {
    results.push({ name, ok: false });
    const tails = pages.map((g) => g.tail()).join('\n    --\n');
    console.log(`FAIL  ${name}: ${e?.message?.split('\n')[0] ?? e}\n  the game's last lines:\n${tails || '    (none)'}`);
  } finally {
    await context.close().catch(() => {});
    if (userDir) await rm(userDir, { recursive: true, force: true });
  }
}

function check(ok, what) {
  if (!ok) throw new Error(what);
}

// Something the page waits on itself (a service worker, say), given the
// same deadline as any sign.
function bounded(promise, what) {
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: not within ${deadline} s`)), sign);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

// A run that ends by itself: its exit code must be 0, and its report (when
// it has one) says the script passed.
async function ends(game, { report = true, ms = sign } = {}) {
  const code = await game.waitForExit(ms);
  check(code === 0, `the game ended with code ${code}`);
  if (!report) return null;
  const r = await game.report(ms);
  if ('script' in r) check(r.script === 'passed', `the script ${r.script}`);
  return r;
}

// The dump a script prints once its checks passed: the sign that the game is
// where the test wants it. `nth` counts dumps of that load.
function dumped(game, text, nth = 1) {
  return game.waitForLine((e) => e.text.startsWith('{"name":') && e.text.includes(`"text":${JSON.stringify(text)}`),
    sign, { nth, about: `dump (${nth}) of the script showing ${JSON.stringify(text)}` });
}

// Ready for input: the first frame is drawn and the script's checks passed.
async function ready(game, text) {
  await game.waitForFirstFrame(sign);
  await dumped(game, text);
}

// The canvas on the page, and a point on it from screen fractions.
async function canvasBox(page) {
  return page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height, vw: innerWidth, vh: innerHeight };
  });
}
// In the game's scenes the house banner keeps the bottom 8 % of the canvas:
// the game's screen lies above it, 9:16 and centred (src/platform/sdl/SdlWindow.cpp).
const bannerShare = 0.08;
function gameBox(b) {
  const height = b.height * (1 - bannerShare);
  const width = height * 9 / 16;
  return { left: b.left + (b.width - width) / 2, top: b.top, width, height };
}
async function at(page, [fx, fy]) {
  const g = gameBox(await canvasBox(page));
  return { x: g.left + fx * g.width, y: g.top + (1 - fy) * g.height };
}
// A point of the whole canvas, by fractions from its top left.
async function onCanvas(page, [fx, fy]) {
  const b = await canvasBox(page);
  return { x: b.left + fx * b.width, y: b.top + fy * b.height };
}

// Saves a screenshot of the canvas for people to look at, and tells how much
// it shows: distinct colours (4 bits a channel) and the share of the commonest.
async function look(page, file) {
  const png = await page.locator('#canvas').screenshot({ timeout: sign });
  await mkdir(shots, { recursive: true });
  await writeFile(path.join(shots, file), png);
  // The page's own decoder reads it back; no image package needed.
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.naturalWidth;
    c.height = img.naturalHeight;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const counts = new Map();
    for (let i = 0; i < d.length; i += 4) {
      const k = ((d[i] >> 4) << 8) | ((d[i + 1] >> 4) << 4) | (d[i + 2] >> 4);
      counts.set(k, (counts.get(k) ?? 0) + 1);
    }
    const top = Math.max(...counts.values());
    return { colours: counts.size, commonest: top / (d.length / 4), width: c.width, height: c.height };
  }, png.toString('base64'));
}
function drawn(seen, what) {
  check(seen.colours >= 24 && seen.commonest < 0.9,
    `${what} looks blank: ${seen.colours} colours, the commonest covers ${(seen.commonest * 100).toFixed(0)} %`);
}

// The kept settings file in the page's storage, as text (null when none).
async function keptSettings(page) {
  return page.evaluate(() => {
    for (let i = 0; i < localStorage.length; i++) {
      const key = localStorage.key(i);
      if (key.startsWith('mindsmasher:/') && key.endsWith('/settings.txt')) return localStorage.getItem(key);
    }
    return null;
  });
}
function stored(text, kind, key) {
  const m = new RegExp(`^${kind}\\t${key}\\t(.*)$`, 'm').exec(text ?? '');
  return m ? m[1] : null;
}

const cases = [];
const test = (name, body, options) => cases.push({ name, body, options });

// ---- the menu, and a real click into the level mode -------------------------------

test('the page shows the menu', async ({ open }) => {
  const game = await open([script('menu', `expect-scene Menu\nwait-text LEVEL MODE within ${within}\ndump\n${hold}`)]);
  await ready(game, 'LEVEL MODE');
  drawn(await look(game.page, 'menu.png'), 'the menu');
});

test('a click on LEVEL MODE starts the level mode', async ({ open }) => {
  const game = await open([script('click', `wait-text LEVEL MODE within ${within}\ndump\nwait-scene GameThree within ${within}\n`)]);
  await ready(game, 'LEVEL MODE');
  const p = await at(game.page, menu.levelMode);
  await game.page.mouse.click(p.x, p.y);
  const r = await ends(game);
  check(r.scene === 'GameThree', `the run ended in ${r.scene}`);
});

// Every mode there is, as a player reaches it from the menu, on screen.
for (const [button, scene, file] of [['Easy', 'TutorialTwo', 'tutorial-two.png'], ['Easy', 'GameTwo', 'easy.png'],
  ['Hard', 'GameTwo', 'hard.png'], ['Level Mode', 'GameThree', 'level.png']]) {
  test(`${button} on the menu shows ${scene}`, async ({ open }) => {
    const seen = scene === 'TutorialTwo' ? [] : [settings('set', 'tutorialTwo', '1'), settings('set', 'tutorialThree', 'completed')];
    const game = await open([...seen,
      script('mode', `wait-text LEVEL MODE within ${within}\nclick ${button}\nwait-scene ${scene} within ${within}\nwait 1\ndump\n${hold}`)]);
    for (let i = 0; i < seen.length; i++) {
      await ends(game, { report: false });
      await game.reload(sign);
    }
    await game.waitForLine((e) => e.text.startsWith('{"name":'), sign, { about: `dump of ${scene}` });
    drawn(await look(game.page, file), scene);
  });
}

// ---- the offerwall ---------------------------------------------------------------

// A real click on OFFERS opens the list of challenges with their progress and
// rewards; one done already is shown done.
test('OFFERS lists the challenges with progress and rewards', async ({ open }) => {
  const lines = `wait-text LEVEL MODE within ${within}\ndump\nwait-object Offers Panel within ${within}\n` +
    `wait-text 2/3 within ${within}\nwait-text DONE within ${within}\nwait-text +150 within ${within}\nwait 0.5\ndump\n${hold}`;
  const game = await open([settings('set', 'offer.winLevel3', '2'), settings('set', 'offer.firstSkill.state', '2'),
    script('offers', lines)]);
  for (let i = 0; i < 2; i++) {
    await ends(game, { report: false });
    await game.reload(sign);
  }
  await ready(game, 'LEVEL MODE');
  const p = await at(game.page, menu.offers);
  await game.page.mouse.click(p.x, p.y);
  await dumped(game, 'WIN LEVEL 3', 1);
  drawn(await look(game.page, 'offerwall.png'), 'the offerwall');
});

// ---- the shops ---------------------------------------------------------------------

// From the menu through the hub into every shop and back; in the cannon shop a
// real click on the bomb's BUY button pays 30 of 100 coins.
test('SHOP leads through the hub to every shop, and a click on BUY pays', async ({ open }) => {
  const walk = ['Cannon Upgrade Shop', 'CannonUpgradeShop', 'Game Upgrade Shop', 'GameUpgradeShop'];
  let lines = `wait-text LEVEL MODE within ${within}\nclick Shop\nwait-scene Shop within ${within}\n`;
  for (let i = 0; i < walk.length; i += 2)
    lines += `click ${walk[i]}\nwait-scene ${walk[i + 1]} within ${within}\nclick Back\nwait-scene Shop within ${within}\n`;
  lines += `click Cannon Skills Shop\nwait-scene CannonSkillsShop within ${within}\nwait-text 100 within ${within}\ndump\n`;
  lines += `wait-text 70 within ${within}\nexpect-setting coins 70\nexpect-setting bombs 3\n`;
  const game = await open([settings('set', 'coins', '100'), script('shop', lines)]);
  await ends(game, { report: false });
  await game.reload(sign);
  await ready(game, '100');
  drawn(await look(game.page, 'cannon-shop.png'), 'the cannon shop');
  const p = await at(game.page, [0.836, 0.172]);
  await game.page.mouse.click(p.x, p.y);
  const r = await ends(game);
  check(r.scene === 'CannonSkillsShop', `the run ended in ${r.scene}`);
});

// ---- what storage keeps -----------------------------------------------------------

test('coins set before a reload are there after it', async ({ open }) => {
  const game = await open([settings('set', 'coins', '777'), script('coins', 'expect-setting coins 777\n')]);
  await ends(game, { report: false });
  await game.waitForLine('coins = 777 (int)', sign);
  check(stored(await keptSettings(game.page), 'int', 'coins') === '777', 'the page\'s storage does not hold coins 777');
  await game.reload(sign);
  await ends(game);
});

test('a reload in the middle of a game keeps what was stored', async ({ open }) => {
  // The level mode gives a new player two bombs and two slow-times as it starts.
  const game = await open([
    settings('set', 'coins', '777'),
    { ...script('mid', `wait-scene GameThree within ${within}\nexpect-setting bombs 2\ndump\n${hold}`), args: ['--scene', 'GameThree', '--script', '/tmp/mid.txt'] },
    script('after', 'expect-setting coins 777\nexpect-setting bombs 2\nexpect-setting slowtimes 2\n'),
  ]);
  await ends(game, { report: false });
  await game.reload(sign);
  await game.waitForLine((e) => e.text.startsWith('{"name":'), sign, { about: 'dump of the script' });
  await game.reload(sign);  // while the game runs
  await ends(game);
});

test('a save the browser cannot keep is reported as not saved, and kept values stay', async ({ open }) => {
  const game = await open([settings('set', 'coins', '777'), settings('set', 'coins', '123456789'), script('full', 'expect-setting coins 777\n')]);
  await ends(game, { report: false });
  // The page's storage filled to the last character: the next save cannot be kept.
  await game.page.evaluate(() => {
    for (let size = 1 << 20, i = 0; size >= 1;) {
      try { localStorage.setItem(`filler-${i++}`, 'x'.repeat(size)); } catch (e) { size >>= 1; }
    }
  });
  await game.reload(sign);
  const code = await game.waitForExit(sign);
  check(code === 1, `a save that was not kept ended with code ${code}, not 1`);
  await game.waitForLine((e) => e.text.includes("the browser's storage is full"), sign, { about: 'the reason the save failed' });
  check(stored(await keptSettings(game.page), 'int', 'coins') === '777', 'the kept coins changed though the save failed');
  // With room again, a reload still has what was kept before.
  await game.page.evaluate(() => {
    for (const k of Object.keys(localStorage)) if (k.startsWith('filler-')) localStorage.removeItem(k);
  });
  await game.reload(sign);
  await ends(game);
});

test('a leaderboard is kept over a reload', async ({ open }) => {
  // Opening the level board reports the stored level to it, which saves the boards.
  const game = await open([
    settings('set', 'level', '7'),
    script('board', `wait-text LEVEL MODE within ${within}\nclick Level Board\nwait-text CLOSE within ${within}\ndump\n${hold}`),
    script('board-again', `wait-text LEVEL MODE within ${within}\n`),
  ]);
  await ends(game, { report: false });
  await game.reload(sign);
  await game.waitForLine((e) => e.text.startsWith('{"name":'), sign, { about: 'dump of the board screen' });
  const kept = () => game.page.evaluate(() => {
    for (let i = 0; i < localStorage.length; i++) {
      const key = localStorage.key(i);
      if (key.startsWith('mindsmasher:/') && key.endsWith('/leaderboards.txt')) return localStorage.getItem(key);
    }
    return null;
  });
  const boards = await kept();
  check(boards !== null && boards.startsWith('# mindsmasher leaderboards 1') && /\t7(\t|$)/m.test(boards),
    `the page's storage keeps no board with the level 7: ${JSON.stringify(boards)}`);
  await game.reload(sign);
  await ends(game);
  check(await kept() === boards, 'a reload changed the kept boards');
});

// ---- the item shop ----------------------------------------------------------------

test('the item shop, reached from the menu, sells a bullet look that a reload keeps', async ({ open }) => {
  const game = await open([
    settings('set', 'coins', '100'),
    script('items', `wait-text LEVEL MODE within ${within}\nclick Shop\nwait-scene Shop within ${within}\nclick Item Shop\n` +
      `wait-scene ItemShop within ${within}\nwait 0.5\nclick Bullet 1\nwait 0.5\nexpect-setting coins 0\nexpect-setting used 1\ndump\n${hold}`),
    script('kept', 'expect-setting coins 0\nexpect-setting used 1\nexpect-setting 1 1\n'),
  ]);
  await ends(game, { report: false });
  await game.reload(sign);
  await game.waitForLine((e) => e.text.startsWith('{"name":'), sign, { about: 'dump of the item shop' });
  drawn(await look(game.page, 'item-shop.png'), 'the item shop');
  await game.reload(sign);
  await ends(game);
});

// ---- a whole game -------------------------------------------------------------------

test('the bot plays a level to its win', async ({ open }) => {
  // Coins pay for save-me, so an unlucky game still ends in the win.
  const game = await open([
    settings('set', 'tutorialThree', 'completed'),
    settings('set', 'coins', '777'),
    { ...script('win', `wait-text LEVEL COMPLETE! within ${2 * within}\nexpect-setting level 2\n`),
      args: ['--scene', 'GameThree', '--autoplay', '--seed', '1', '--script', '/tmp/win.txt'] },
  ]);
  for (let load = 0; load < 2; load++) {
    await ends(game, { report: false });
    await game.reload(sign);
  }
  // A whole level: half a minute of play where the machine keeps up.
  const r = await ends(game, { ms: 2 * sign });
  check(r.scene === 'GameThree' && r.result === 'won' && r.level === 1, `the report says ${JSON.stringify(r)}`);
  check(Number.isInteger(r.frames) && r.frames > 0 && r.score >= 32 && Number.isFinite(r.startupMs),
    `the report lacks frames, score or startupMs: ${JSON.stringify(r)}`);
});

// ---- the tap mode ---------------------------------------------------------------------

// The objects of a dump, parsed, from the lines of the game's load.
function objects(lines) {
  return lines.filter((e) => e.text.startsWith('{"name":')).map((e) => JSON.parse(e.text));
}
const isCamera = (e) => e.text.startsWith('{"name":"Main Camera"');
// A script that dumps twice in one frame ("dump\ndump") lets the test read
// the first dump whole: the second's camera line ends it. The camera is
// made before the field, the display and the brains, so the lines between
// the two camera lines hold all of those. Resolves with the objects of the
// `pair`th such pair of this load and when it was seen.
async function pairDump(game, pair) {
  const second = await game.waitForLine(isCamera, sign, { nth: 2 * pair, about: `dump pair ${pair}` });
  const seenAt = Date.now();
  const lines = game.lines.filter((e) => e.load === second.load);
  const first = lines.filter(isCamera)[2 * pair - 2];
  return { seenAt, objects: objects(lines.slice(lines.indexOf(first), lines.indexOf(second))) };
}
const brainsIn = (objs) => objs.filter((o) => o.tag === 'brain' && o.activeInHierarchy && o.at);
const shows = (objs, name, text) => objs.some((o) => o.name === name && o.activeInHierarchy && (text === undefined || o.text === text));

test('a click on TAP MODE starts the tap mode, and it draws', async ({ open }) => {
  const game = await open([script('tap-click', [
    `wait-text LEVEL MODE within ${within}`, 'dump', `wait-scene Game within ${within}`,
    // The first brain is made as the game starts: the field is in play.
    `wait-object Tap Brain within ${within}`, `wait-object Pause Button within ${within}`, 'dump', hold,
  ].join('\n'))]);
  await ready(game, 'LEVEL MODE');
  const p = await at(game.page, menu.tapMode);
  await game.page.mouse.click(p.x, p.y);
  await game.waitForLine((e) => e.text.startsWith('{"name":"Pause Button"'), sign, { about: 'dump of the tap mode' });
  drawn(await look(game.page, 'tap-mode.png'), 'the tap mode');
});

test('the bot plays a tap-mode game to its end, and the highscore is kept', async ({ open }) => {
  // Nothing gives gems, so the bot declines save-me and the game ends.
  const game = await open([inTapMode('tap-bot', `wait-object Game Over Screen within ${2 * within}\n`, '--autoplay', '--seed', '3')]);
  const r = await ends(game, { ms: 2 * sign });
  check(r.scene === 'Game' && r.result === 'lost' && r.gems === 0, `the report says ${JSON.stringify(r)}`);
  check(Number.isInteger(r.score) && r.score >= 1 && r.highscore === r.score,
    `after a first game the highscore is not the score: ${JSON.stringify(r)}`);
  const kept = stored(await keptSettings(game.page), 'int', 'highscore');
  check(kept === String(r.score), `the page's storage holds the highscore ${kept}, the score was ${r.score}`);
  await game.replan([script('tap-best', `expect-setting highscore ${r.score}\n`)]);
  await game.reload(sign);
  await ends(game);
});

// The final screen's ways out. Without a player the first brain reaches the
// bottom line; the offer declined, the final screen is up.
for (const [button, until, after] of [
  // A new game: the pause button, hidden on the final screen, is back, then
  // the new game's first brain is made (the old game's still fall), and no point is scored yet.
  ['Play Again', ['wait-object Pause Button', 'wait-object Tap Brain'], (r) => r.scene === 'Game' && r.result === 'running' && r.score === 0],
  // A run that ends on the menu reports no game.
  ['Game Over Menu', ['wait-scene Menu'], (r) => r.scene === 'Menu' && !('result' in r)],
]) {
  test(`${button} on the tap mode's final screen`, async ({ open }) => {
    const game = await open([inTapMode('tap-end', [
      `wait-object Save Me Screen within ${within}`, 'click No Thanks', `wait-object Game Over Screen within ${within}`,
      `click ${button}`, ...until.map((u) => `${u} within ${within}`), 'dump', '',
    ].join('\n'))]);
    const r = await ends(game);
    check(after(r), `after ${button} the report says ${JSON.stringify(r)}`);
    if (r.scene === 'Game') {
      const seen = objects(game.lines.filter((e) => e.load === game.visits));
      check(!shows(seen, 'Game Over Screen') && shows(seen, 'Game Score', 'TAP THE BRAINS!'), 'the new game still shows the last one\'s end');
    }
  });
}

// ---- house adverts ----------------------------------------------------------------

// The colour of one pixel of the canvas's picture, at fractions from its top left.
async function pixel(page, [fx, fy]) {
  const png = await page.locator('#canvas').screenshot({ timeout: sign });
  return page.evaluate(async ([b64, x, y]) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.naturalWidth;
    c.height = img.naturalHeight;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    return Array.from(g.getImageData(Math.floor(x * c.width), Math.floor(y * c.height), 1, 1).data.slice(0, 3));
  }, [png.toString('base64'), fx, fy]);
}
const bannerInk = [46, 26, 71];
const near = (a, b) => a.every((v, i) => Math.abs(v - b[i]) <= 12);

test('the house banner lies under the menu, which works above it, and a click on it opens its promotion', async ({ open }) => {
  const game = await open([script('banner', [
    `wait-text LEVEL MODE within ${within}`, 'dump', `wait-scene Game within ${within}`, `wait-object Pause Button within ${within}`, 'dump', hold,
  ].join('\n'))]);
  const page = game.page;
  await ready(game, 'LEVEL MODE');
  await game.waitForLine((e) => e.text === 'ads: banner loaded', sign, { about: 'the banner loaded' });
  drawn(await look(page, 'banner-menu.png'), 'the menu with its banner');
  // The strip is the banner's, at the canvas's full width; the game's screen ends above it.
  for (const fx of [0.01, 0.5, 0.99]) check(near(await pixel(page, [fx, 0.985]), bannerInk), `no banner at ${fx} across the bottom`);
  const b = await canvasBox(page);
  const g = gameBox(b);
  check(g.top + g.height <= b.top + b.height * (1 - bannerShare) + 0.5, 'the game reaches into the banner');
  // The first promotion is the tap mode.
  const p = await onCanvas(page, [0.5, 1 - bannerShare / 2]);
  await page.mouse.click(p.x, p.y);
  await game.waitForLine((e) => e.text.startsWith('{"name":"Pause Button"'), sign, { about: 'dump of the tap mode the banner opened' });
  drawn(await look(page, 'banner-tapmode.png'), 'the tap mode with its banner');
  check(near(await pixel(page, [0.5, 0.985]), bannerInk), 'no banner under the tap mode');
});

test('three finished games show one interstitial, at the end of the third, and its close control closes it', async ({ open }) => {
  const oneGame = [`wait-object Save Me Screen within ${within}`, 'click No Thanks', `wait-object Game Over Screen within ${within}`, 'dump'];
  const again = ['click Play Again', `wait-object Tap Brain within ${within}`];
  const game = await open([inTapMode('three-games', [...oneGame, ...again, ...oneGame, ...again, ...oneGame, hold].join('\n'))]);
  const page = game.page;
  const shown = () => game.lines.filter((e) => e.text === 'ads: interstitial shown').length;
  await game.waitForLine((e) => e.text.startsWith('{"name":"Game Over Screen"'), sign, { nth: 2, about: 'the second game over' });
  check(shown() === 0, `an interstitial before the third game ended (${shown()})`);
  await game.waitForLine((e) => e.text === 'ads: interstitial shown', sign, { about: 'the interstitial' });
  await game.waitForLine((e) => e.text.startsWith('{"name":"Game Over Screen"'), sign, { nth: 3, about: 'the third game over' });
  check(shown() === 1, `${shown()} interstitials after three games`);
  drawn(await look(page, 'interstitial.png'), 'the interstitial');
  check(!near(await pixel(page, [0.5, 0.985]), bannerInk), 'the interstitial leaves the banner showing');
  // Its close control (top right) comes after two seconds: press until it closes.
  // A square an eighth of the width across, a quarter of its side in from the corner.
  const close = await onCanvas(page, [1 - 3 / 32, (3 / 32) * (9 / 16)]);
  const closed = game.waitForLine((e) => e.text === 'ads: interstitial closed', sign, { about: 'the interstitial closed' });
  let done = false;
  closed.then(() => { done = true; }, () => { done = true; });
  while (!done) {
    await page.mouse.click(close.x, close.y);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  }
  await closed;
  drawn(await look(page, 'after-interstitial.png'), 'the game over screen after the interstitial');
});

// ---- touch --------------------------------------------------------------------------

test('touch: a tap starts the level mode, a second finger presses nothing', async ({ context, open }) => {
  const game = await open([script('touch', [
    `wait-text MUSIC: ON within ${within}`, `wait-text SFX: ON within ${within}`, 'dump',
    // the two fingers: the first on SFX, the second on MUSIC
    `wait-text SFX: OFF within ${within}`, 'dump',
    // one more tap on SFX: whatever the second finger did has happened by now
    `wait-text SFX: ON within ${within}`, 'expect-text MUSIC: ON', 'dump',
    `wait-scene GameThree within ${within}`, '',
  ].join('\n'))]);
  const page = game.page;
  await ready(game, 'SFX: ON');
  const sfx = await at(page, menu.sfxSwitch);
  const music = await at(page, menu.musicSwitch);
  const cdp = await context.newCDPSession(page);
  const finger = (p, id) => ({ x: p.x, y: p.y, id, radiusX: 4, radiusY: 4, force: 1 });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [finger(sfx, 0)] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [finger(sfx, 0), finger(music, 1)] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await dumped(game, 'SFX: OFF');
  await page.touchscreen.tap(sfx.x, sfx.y);
  await dumped(game, 'SFX: ON', 2);
  const level = await at(page, menu.levelMode);
  await page.touchscreen.tap(level.x, level.y);
  const r = await ends(game);
  check(r.scene === 'GameThree', `the run ended in ${r.scene}`);
}, { hasTouch: true, isMobile: true, viewport: { width: 390, height: 844 }, deviceScaleFactor: 2 });

// Touch alone, on a phone: a tap on a falling brain (where the game's dump
// says it is, led by its fall since) crushes it and scores; a tap on the
// field beside every brain is a miss and the game is lost. Slow motion and
// big brains run, so a loaded machine has time between a dump and its tap.
test('touch: a tap on a falling brain scores, a tap beside every brain is a miss', async ({ open }) => {
  const game = await open([inTapMode('tap-touch', [
    'click Slow Motion Button', 'click Big Brains Button',
    // Pairs of dumps, each half second while the items run, until a brain is in reach.
    ...Array.from({ length: 10 }, () => 'wait 0.5\ndump\ndump'),
    `wait-text SCORE: 1 within ${within}`, 'dump', 'dump',
    `wait-text MISSED! within ${within}`, `wait-object Save Me Screen within ${within}`, 'dump', '',
  ].join('\n'))]);
  const page = game.page;
  await game.waitForFirstFrame(sign);
  const tap = async ([fx, fy]) => {
    const p = await at(page, [fx, fy]);
    await page.touchscreen.tap(p.x, p.y);
  };

  // The lowest brain still falling in the middle of the field.
  let pair = 1;
  let brain;
  for (; !brain; pair++) {
    const d = await pairDump(game, pair);
    const falling = brainsIn(d.objects).filter((o) => o.move?.[1] < 0 && o.at[1] > 0.2 && o.at[1] < 0.85);
    const b = falling.sort((a, c) => a.at[1] - c.at[1])[0];
    if (b) brain = { ...b, seenAt: d.seenAt };
  }
  const dt = (Date.now() - brain.seenAt) / 1000;
  await tap([brain.at[0] + brain.move[0] * dt, brain.at[1] + brain.move[1] * dt]);

  // The point, in the first pair that shows it; then a spot clear of every
  // brain by more than a big brain and the marker, and what a brain falls
  // while the tap is on its way.
  let scored;
  for (; !scored; pair++) {
    const d = await pairDump(game, pair);
    check(!shows(d.objects, 'Stop Screen'), `the tap on the brain at ${brain.at} was a miss`);
    if (shows(d.objects, 'Game Score', 'SCORE: 1')) scored = d;
  }
  const brains = brainsIn(scored.objects);
  const spots = [0.5, 0.35, 0.65].flatMap((y) => [0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9].map((x) => [x, y]));
  const spot = spots.find(([x, y]) => brains.every((b) => Math.abs(b.at[0] - x) >= 0.3 || Math.abs(b.at[1] - y) >= 0.25));
  check(spot, `no spot on the field clear of the brains: ${JSON.stringify(brains.map((b) => b.at))}`);
  await tap(spot);

  // The miss: the marker where the finger landed, the stop screen up, the offer open.
  const offer = await game.waitForLine((e) => e.text.startsWith('{"name":"Save Me Screen"') && e.text.includes('"activeInHierarchy":true'),
    sign, { about: 'dump with the save-me screen' });
  const lines = game.lines.filter((e) => e.load === offer.load);
  const last = objects(lines.slice(lines.findLastIndex(isCamera), lines.indexOf(offer) + 1));
  const marker = last.find((o) => o.name === 'Miss Marker');
  check(marker && Math.abs(marker.at[0] - spot[0]) < 0.02 && Math.abs(marker.at[1] - spot[1]) < 0.02,
    `the miss marker is at ${marker?.at}, the tap was at ${spot}`);
  check(shows(last, 'Stop Screen', 'MISSED!'), 'a miss shows no stop screen');
  const r = await ends(game);
  check(r.score === 1 && r.result === 'running', `the report says ${JSON.stringify(r)}`);
}, { hasTouch: true, isMobile: true, viewport: { width: 390, height: 844 }, deviceScaleFactor: 2 });

// ---- the tap mode in each language, for people to look at --------------------------------

// The score labels are English in every language; the rest of the screens are not.
for (const [language, scoreWord] of [['english', 'SCORE: '], ['deutsch', 'SCORE: '], ['italiano', 'SCORE: ']]) {
  test(`the tap mode in ${language}: the offer, a game in play and its final screen`, async ({ open }) => {
    const game = await open([
      settings('set', 'language', language),
      // Without a player the first brain reaches the bottom line: the offer.
      inTapMode('tap-offer', `wait-object Save Me Screen within ${within}\ndump\n${hold}`),
      inTapMode('tap-shots', [
        `wait-text ${scoreWord}2 within ${within}`, 'dump',
        `wait-object Game Over Screen within ${2 * within}`, 'dump', hold,
      ].join('\n'), '--autoplay', '--seed', '3'),
    ]);
    await ends(game, { report: false });
    await game.reload(sign);
    await game.waitForLine((e) => e.text.startsWith('{"name":"Save Me Screen"'), sign, { about: 'dump of the offer' });
    drawn(await look(game.page, `tap-${language}-offer.png`), `the offer in ${language}`);
    await game.reload(sign);
    await dumped(game, `${scoreWord}2`);
    drawn(await look(game.page, `tap-${language}-play.png`), `a tap-mode game in ${language}`);
    const end = await game.waitForLine((e) => e.text.startsWith('{"name":"Game Over Screen"'), sign, { nth: 2, about: 'dump of the final screen' });
    check(end.text.includes('"activeInHierarchy":true'), 'no final screen');
    drawn(await look(game.page, `tap-${language}-final.png`), `the final screen in ${language}`);
  });
}

// ---- sound --------------------------------------------------------------------------

// A real click on SHARE hands the game's line and its store address to the
// page's clipboard, and the notice says so.
test('SHARE copies the game\'s address to the clipboard and says LINK COPIED', async ({ open }) => {
  const game = await open([script('share', `wait-text LEVEL MODE within ${within}\ndump\nwait-text LINK COPIED within ${within}\ndump\n${hold}`)]);
  await ready(game, 'LEVEL MODE');
  const p = await at(game.page, menu.share);
  await game.page.mouse.click(p.x, p.y);
  await dumped(game, 'LINK COPIED', 2);  // the first dump, before the click, holds the hidden notice
  const copied = await bounded(game.page.evaluate(() => navigator.clipboard.readText()), 'reading the clipboard');
  check(/^A cool game that I found\nhttps:\/\/\S+$/.test(copied), `the clipboard holds ${JSON.stringify(copied)}`);
  drawn(await look(game.page, 'share-notice.png'), 'the menu with the notice');
}, { permissions: ['clipboard-read', 'clipboard-write'] });

test('sound waits for the first tap', async ({ open }) => {
  const game = await open([script('sound', `wait-text LEVEL MODE within ${within}\ndump\n${hold}`)]);
  const page = game.page;
  await ready(game, 'LEVEL MODE');
  await page.waitForFunction(() => window.Module?.SDL2?.audioContext?.state, null, { timeout: sign, polling: 100 });
  // Whether a browser lets sound start before a gesture is its own choice
  // (Chromium's differs with the moment the sound opens): where it did, the
  // test stops it as a refusing browser would, and the tap must restart it.
  const before = await page.evaluate(async () => {
    const ctx = window.Module.SDL2.audioContext;
    if (ctx.state === 'running') await ctx.suspend();
    return ctx.state;
  });
  check(before === 'suspended', `before any gesture the sound is ${before}`);
  const p = await at(page, menu.tagline);
  await page.mouse.click(p.x, p.y);
  await page.waitForFunction(() => window.Module.SDL2.audioContext.state === 'running', null, { timeout: sign, polling: 100 })
    .catch(async () => {
      throw new Error(`after a tap the sound is ${await page.evaluate(() => window.Module.SDL2.audioContext.state)}`);
    });
});

// ---- back, and pausing by itself ------------------------------------------------------

const backWays = [
  ['the browser\'s back', (page) => page.goBack({ timeout: sign, waitUntil: 'commit' })],
  ['Escape', (page) => page.keyboard.press('Escape')],
];
for (const [way, press] of backWays) {
  test(`${way} on the menu asks to quit`, async ({ open }) => {
    const game = await open([script('back', `wait-text LEVEL MODE within ${within}\ndump\nwait-text QUIT THE GAME? within ${within}\n`)]);
    await ready(game, 'LEVEL MODE');
    await press(game.page);
    await ends(game);
    check(game.page.url().endsWith('/mindsmasher.html'), `the page left the game for ${game.page.url()}`);
  });
}

const pauseWays = [
  ['a hidden tab', () => {
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }],
  ['a lost focus', () => window.dispatchEvent(new Event('blur'))],
];
for (const [way, hide] of pauseWays) {
  test(`${way} pauses the level mode`, async ({ open }) => {
    const game = await open([
      settings('set', 'tutorialThree', 'completed'),
      { ...script('pause', `wait-scene GameThree within ${within}\nwait-object Pause Button within ${within}\ndump\nwait-text PAUSED within ${within}\n`),
        args: ['--scene', 'GameThree', '--script', '/tmp/pause.txt'] },
    ]);
    await ends(game, { report: false });
    await game.reload(sign);
    await game.waitForFirstFrame(sign);
    await game.waitForLine((e) => e.text.startsWith('{"name":'), sign, { about: 'dump of the script' });
    await game.page.evaluate(hide);
    await ends(game);
  });
}

// ---- the page's layout ----------------------------------------------------------------

test('resized and turned, the canvas stays 9:16, fitted and centred, and the game follows', async ({ open }) => {
  const game = await open([script('resize', [
    `wait-text LEVEL MODE within ${within}`, 'dump', `wait-scene GameThree within ${within}`,
    `wait-object Pause Button within ${within}`, 'dump', hold,
  ].join('\n'))]);
  const page = game.page;
  await ready(game, 'LEVEL MODE');
  const sizes = [[540, 960], [400, 900], [720, 1000], [1280, 720], [900, 400]];
  for (const [w, h] of sizes) {
    await page.setViewportSize({ width: w, height: h });
    // Two animation frames: the page has laid out and the game drawn at the new size.
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    const b = await canvasBox(page);
    const where = `at ${w}x${h} the canvas is ${b.width.toFixed(1)}x${b.height.toFixed(1)} at ${b.left.toFixed(1)},${b.top.toFixed(1)}`;
    check(Math.abs(b.width / b.height - 9 / 16) < 0.01, `${where}: not 9:16`);
    check(b.width <= w + 0.5 && b.height <= h + 0.5 && (b.width >= w - 1 || b.height >= h - 1), `${where}: does not fit`);
    check(Math.abs(b.left - (w - b.width) / 2) <= 1 && Math.abs(b.top - (h - b.height) / 2) <= 1, `${where}: not centred`);
    drawn(await look(page, `menu-${w}x${h}.png`), `the menu at ${w}x${h}`);
  }
  // Lying on its side now: a click still lands where the button is drawn.
  const p = await at(page, menu.levelMode);
  await page.mouse.click(p.x, p.y);
  await game.waitForLine((e) => e.text.startsWith('{"name":"Pause Button"'), sign, { about: 'dump of the level mode' });
  const [w, h] = sizes.at(-1);
  drawn(await look(page, `level-${w}x${h}.png`), `the level mode at ${w}x${h}`);
});

// ---- installable, and offline ------------------------------------------------------------

test('installable; starts offline; a new build replaces the kept files', async ({ context, open }) => {
  // A copy of its own, served apart, so the build can be changed.
  const dir = await mkdtemp(path.join(os.tmpdir(), 'mindsmasher-web-'));
  const own = await (async () => {
    await cp(path.resolve(webDir), dir, { recursive: true });
    return startServer(dir);
  })();
  try {
    const plan = [script('offline', `wait-text LEVEL MODE within ${within}\ndump\n${hold}`)];
    const game = await open(plan, own.url);
    const page = game.page;
    await game.waitForFirstFrame(sign);
    const active = await bounded(page.evaluate(async () => (await navigator.serviceWorker.ready).active?.state),
      'a service worker ready');
    check(active === 'activating' || active === 'activated', `the service worker is ${active}`);

    await game.reload(sign);
    await game.waitForFirstFrame(sign);
    check(await page.evaluate(() => navigator.serviceWorker.controller !== null), 'after a reload no service worker controls the page');

    const cdp = await context.newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    check(installabilityErrors.length === 0, `not installable: ${installabilityErrors.map((e) => e.errorId).join(', ')}`);
    const manifest = JSON.parse(await readFile(path.join(dir, 'manifest.webmanifest'), 'utf8'));
    check(manifest.name === 'MINDSMASHER', `the manifest's name is ${JSON.stringify(manifest.name)}`);
    check(String(manifest.orientation).startsWith('portrait'), `the manifest's orientation is ${manifest.orientation}`);
    check(manifest.display === 'fullscreen', `the manifest's display is ${manifest.display}`);
    for (const size of [192, 512]) {
      const icon = (manifest.icons ?? []).find((i) => String(i.sizes).split(/\s+/).includes(`${size}x${size}`));
      check(icon, `the manifest has no ${size}x${size} icon`);
      const real = await bounded(page.evaluate(async (src) => {
        const img = new Image();
        img.src = new URL(src, location.href).href;
        await img.decode();
        return `${img.naturalWidth}x${img.naturalHeight}`;
      }, icon.src), `the ${size} px icon`);
      check(real === `${size}x${size}`, `the ${size} px icon is ${real}`);
    }
    const kept = await page.evaluate(() => caches.keys());
    check(kept.length > 0, 'the service worker keeps nothing');

    // Offline: nothing reaches the server, and the game starts all the same.
    await context.setOffline(true);
    const asked = own.requests.count;
    await game.reload(sign);
    await game.waitForFirstFrame(sign);
    check(own.requests.count === asked, `offline, yet ${own.requests.count - asked} requests reached the server`);
    await context.setOffline(false);

    // A new build: its worker and page change; the next visit brings both.
    await writeFile(path.join(dir, 'sw.js'), (await readFile(path.join(dir, 'sw.js'), 'utf8')) + '\n// the next build\n');
    const html = await readFile(path.join(dir, 'mindsmasher.html'), 'utf8');
    check(html.includes('<title>'), 'the page has no title to mark');
    await writeFile(path.join(dir, 'mindsmasher.html'), html.replace('<title>', '<meta name="mindsmasher-test-build" content="2"><title>'));
    await game.reload(sign);
    await game.waitForFirstFrame(sign);
    // The visit has started the browser's check for a new worker; this joins
    // it, then follows the new worker to its activation, by its own events.
    const update = await bounded(page.evaluate(async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      if (!reg) return 'no registration';
      await reg.update();
      const next = reg.installing || reg.waiting;
      if (next && next.state !== 'activated') {
        const end = await new Promise((resolve) => next.addEventListener('statechange', () => {
          if (next.state === 'activated' || next.state === 'redundant') resolve(next.state);
        }));
        if (end !== 'activated') return `the new worker became ${end}`;
      }
      return '';
    }), 'the new service worker');
    check(update === '', update);
    // No kept copy of the old page is left, under any name.
    const stale = await page.evaluate(async () => {
      const names = await caches.keys();
      const old = [];
      for (const name of names) {
        const kept = await (await caches.open(name)).match('mindsmasher.html');
        if (kept && !(await kept.text()).includes('mindsmasher-test-build')) old.push(name);
      }
      return names.length === 0 ? 'nothing is kept' : old.length ? `${old.join(', ')} still keep the old page` : '';
    });
    check(stale === '', `after the new build: ${stale}`);
    await context.setOffline(true);
    await game.reload(sign);
    await game.waitForFirstFrame(sign);
    check(await page.evaluate(() => document.querySelector('meta[name="mindsmasher-test-build"]') !== null),
      'offline after the new build, the page is the old one');
  } finally {
    await context.setOffline(false).catch(() => {});
    await own.close();
    await rm(dir, { recursive: true, force: true });
  }
}, { profile: true });

// ---- replays across the builds ------------------------------------------------------------

// A game recorded by one build plays back the same in the other: the bot
// plays each mode with --record, and the other build's --replay must say
// "replayOk". The desktop binary is the default build's (MINDSMASHER_NATIVE
// names another).
const native = path.resolve(process.env.MINDSMASHER_NATIVE ?? path.join(here, '..', '..', 'build', 'default', 'mindsmasher'));
function runNative(args) {
  return new Promise((resolve, reject) => {
    execFile(native, args, { maxBuffer: 16 << 20 }, (e, stdout, stderr) => {
      if (e && typeof e.code !== 'number') reject(new Error(`${native}: ${e.message}`));
      else resolve({ code: e ? e.code : 0, stdout, stderr });
    });
  });
}
// The run's report line of a native run.
function nativeReport({ code, stdout, stderr }, what) {
  const line = stdout.split('\n').reverse().find((l) => l.startsWith('{"scene":'));
  check(line, `${what}: the desktop build printed no report (code ${code}): ${stderr.trim().split('\n').slice(-3).join(' / ')}`);
  return JSON.parse(line);
}
const replayModes = [
  { mode: 'levels', scene: 'GameThree', stored: [['tutorialThree', 'completed']] },
  { mode: 'easy', scene: 'GameTwo', stored: [['tutorialTwo', '1', '--int'], ['mode', 'easy']] },
  { mode: 'hard', scene: 'GameTwo', stored: [['tutorialTwo', '1', '--int'], ['mode', 'hard']] },
  { mode: 'tap', scene: 'Game', stored: [] },
];
const replayRun = (scene) => ['--headless', '--scene', scene, '--autoplay', '--seed', '3', '--frames', '3000'];
// What a playback says, as one line for a failure's message.
function sameGame(r, what) {
  check(r.replayOk === true, `${what} ${'firstDifferentFrame' in r ? `differs from frame ${r.firstDifferentFrame}` : 'does not match'} ` +
    `(${JSON.stringify(r)})`);
}

for (const { mode, scene, stored } of replayModes) {
  const setStored = stored.map(([key, value, kind = '--text']) => settings('set', key, value, kind));
  test(`the ${mode} mode recorded in the browser plays back the same on the desktop`, async ({ open }) => {
    const game = await open([...setStored, { args: [...replayRun(scene), '--record', '/tmp/game.mmr'] }]);
    for (let i = 0; i < setStored.length; i++) {
      await ends(game, { report: false });
      await game.reload(sign);
    }
    const r = await ends(game, { ms: 2 * sign });
    check(r.record === 'saved', `the browser's recording was not saved: ${JSON.stringify(r)}`);
    const b64 = await game.page.evaluate(() => window.mindsmasherFile('/tmp/game.mmr'));
    check(typeof b64 === 'string' && b64.length > 0, 'the page hands back no recorded game');
    // A recording in /tmp is scratch: the page's storage does not keep it.
    const kept = await game.page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('mindsmasher:/tmp/')));
    check(kept.length === 0, `the page's storage keeps ${kept.join(', ')}`);
    const dir = await mkdtemp(path.join(os.tmpdir(), 'mindsmasher-replay-'));
    try {
      const file = path.join(dir, `${mode}.mmr`);
      await writeFile(file, Buffer.from(b64, 'base64'));
      sameGame(nativeReport(await runNative(['--headless', '--replay', file]), 'the desktop playback'),
        `the ${mode} mode recorded in the browser and played on the desktop`);
    } finally {
      await rm(dir, { recursive: true, force: true });
    }
  });

  test(`the ${mode} mode recorded on the desktop plays back the same in the browser`, async ({ open }) => {
    const dir = await mkdtemp(path.join(os.tmpdir(), 'mindsmasher-replay-'));
    let bytes;
    try {
      for (const step of setStored) {
        const done = await runNative([...step.args, '--data-dir', dir]);
        check(done.code === 0, `settings ${step.args.join(' ')} on the desktop ended with code ${done.code}`);
      }
      const file = path.join(dir, `${mode}.mmr`);
      const rec = nativeReport(await runNative([...replayRun(scene), '--data-dir', dir, '--record', file]), 'the desktop recording');
      check(rec.record === 'saved', `the desktop's recording was not saved: ${JSON.stringify(rec)}`);
      bytes = await readFile(file);
    } finally {
      await rm(dir, { recursive: true, force: true });
    }
    const game = await open([{ args: ['--headless', '--replay', '/tmp/game.mmr'], files: { '/tmp/game.mmr': { base64: bytes.toString('base64') } } }]);
    sameGame(await ends(game, { ms: 2 * sign }), `the ${mode} mode recorded on the desktop and played in the browser`);
  });
}

// The page writes handed files to /tmp/ only: not over the packed
// configuration, nor out of /tmp by a dot-dot.
test('a handed file outside /tmp/ is refused', async ({ open }) => {
  const bad = ['/mindsmasher.conf', '/tmp/../mindsmasher.conf'];
  const game = await open([{ args: ['settings', 'list'], files: Object.fromEntries(bad.map((p) => [p, 'not the configuration\n'])) }]);
  for (const p of bad) {
    await game.waitForLine((e) => e.text === `a handed file must be /tmp/NAME, not ${JSON.stringify(p)}`, sign,
      { about: `the refusal of ${p}` });
  }
  await ends(game, { report: false });
  const conf = await game.page.evaluate(() => FS.readFile('/mindsmasher.conf', { encoding: 'utf8' }));
  check(!conf.includes('not the configuration'), 'a handed file replaced the packed configuration');
});

// ---- the online boards, against the real board server ----------------------------------

// The desktop build's board server (MINDSMASHER_BOARDS names another), built
// when it is missing.
const boardsBinary = path.resolve(process.env.MINDSMASHER_BOARDS ?? path.join(here, '..', '..', 'build', 'default', 'mindsmasher-boards'));
async function haveBoardsBinary() {
  try {
    await access(boardsBinary);
    return;
  } catch {}
  const root = path.join(here, '..', '..');
  for (const args of [['--preset', 'default'], ['--build', '--preset', 'default', '--target', 'mindsmasher-boards']]) {
    await new Promise((resolve, reject) => execFile('cmake', args, { cwd: root, maxBuffer: 64 << 20 }, (e, _out, err) =>
      e ? reject(new Error(`cmake ${args.join(' ')}: ${err.trim().split('\n').slice(-3).join(' / ')}`)) : resolve()));
  }
}

// One real board server on loopback, its store an SQLite file in `dir`:
// ready once it prints where it listens; `port` 0 lets the system pick.
// Keeps every line it logs, which can be waited for; stop() ends it by SIGTERM.
async function startBoards(dir, { origin, port = 0 }) {
  await haveBoardsBinary();
  const child = spawn(boardsBinary, ['--db', path.join(dir, 'boards.sqlite'), '--port', String(port), '--origin', origin],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  const log = [];
  const waiters = new Set();
  const ended = new Promise((resolve) => child.once('exit', (code, signal) => resolve(signal ?? code)));
  const take = (stream) => {
    let rest = '';
    stream.setEncoding('utf8');
    stream.on('data', (chunk) => {
      const lines = (rest + chunk).split('\n');
      rest = lines.pop();
      for (const line of lines) {
        log.push(line);
        for (const w of [...waiters]) if (w.test(line)) w.done(line);
      }
    });
  };
  take(child.stdout);
  take(child.stderr);
  const waitForLog = (re, about) => {
    const old = log.find((l) => re.test(l));
    if (old) return Promise.resolve(old);
    return new Promise((resolve, reject) => {
      const w = { test: (l) => re.test(l), done: (l) => { clearTimeout(timer); waiters.delete(w); resolve(l); } };
      const timer = setTimeout(() => { waiters.delete(w); reject(new Error(`the board server logged no ${about} within ${deadline} s`)); }, sign);
      waiters.add(w);
      // A server that ended logs nothing more.
      ended.then((how) => { if (waiters.delete(w)) { clearTimeout(timer); reject(new Error(`the board server ended (${how}): ${log.slice(-3).join(' / ')}`)); } });
    });
  };
  const listening = await waitForLog(/^mindsmasher-boards: listening on http:\/\/127\.0\.0\.1:\d+$/, 'line "listening on"');
  const url = listening.slice(listening.indexOf('http://'));
  return {
    url,
    port: Number(new URL(url).port),
    log,
    waitForLog,
    stop: async () => {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
      return ended;
    },
  };
}

// The level board as the shipped configuration names it (the level mode's
// Android board; the menu's board buttons use those).
const levelBoard = 'CgkI9fLq4ZAeEAIQBA';
async function boardOnServer(boards) {
  const r = await fetch(`${boards.url}/v1/boards/${levelBoard}?top=10`);
  check(r.status === 200, `the server answers its level board with ${r.status}`);
  return r.json();
}
const boardsFile = (url) => ({ 'boards.json': JSON.stringify({ url }) });
// What a page served by `web` keeps in its storage under the data folder's `name`.
async function keptUnder(page, name) {
  return page.evaluate((name) => Object.keys(localStorage).filter((k) => k.startsWith('mindsmasher:/') && k.includes(`/${name}`)), name);
}
const reportTaken = /^boards: the report of 2 on the levels board was taken/;
const scoresTaken = new RegExp(`^mindsmasher-boards: POST /v1/boards/${levelBoard}/scores 200 `);

// The game's report of a won first level taken by the server and gone from
// the page's outbox: the server's level board then.
async function awaitReportTaken(game, boards) {
  await game.waitForLine(reportTaken, sign, { about: 'line "the report of 2 ... was taken"' });
  await boards.waitForLog(scoresTaken, 'line "POST .../scores 200"');
  const listed = await boardOnServer(boards);
  check((await keptUnder(game.page, 'boards-outbox/')).length === 0, 'the report still waits in the page\'s outbox');
  return listed;
}

// The bot wins level 1 (the stored level is then 2), and the game it played
// is kept as the level mode's best; the load after these opens the menu.
const winFirstLevel = [
  settings('set', 'tutorialThree', 'completed'),
  settings('set', 'coins', '777'),
  { ...script('win', `wait-text LEVEL COMPLETE! within ${2 * within}\nexpect-setting level 2\n`),
    args: ['--scene', 'GameThree', '--autoplay', '--seed', '1', '--script', '/tmp/win.txt'] },
];
async function playWinFirstLevel(game) {
  for (let load = 0; load < 2; load++) {
    await ends(game, { report: false });
    await game.reload(sign);
  }
  const r = await ends(game, { ms: 2 * sign });
  check(r.result === 'won' && r.level === 1, `the bot's game says ${JSON.stringify(r)}`);
  await game.reload(sign);
}
// The menu's level board, open until `then` is done: it posts the stored
// level with its game and shows the board, once `until` is seen.
const openLevelBoard = (name, until, then = hold) => script(name,
  `wait-text LEVEL MODE within ${within}\nclick Level Board\nwait-text CLOSE within ${within}\n` +
  `${until.map((u) => `${u} within ${within}\n`).join('')}dump\n${then}`);
// Two of the browser's frames: what the game did last is drawn.
const twoFrames = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

// A game played in the browser goes to the real server through the board
// button; the server plays it again and lists it; the board shows it with
// WATCH, which plays the server's copy.
test('the board button posts a game that the real board server checks and lists, and WATCH plays it', async ({ open }) => {
  const dir = await mkdtemp(path.join(os.tmpdir(), 'mindsmasher-boards-'));
  const files = {};
  let web;
  let boards;
  try {
    web = await startServer(webDir, { files });
    boards = await startBoards(dir, { origin: new URL(web.url).origin });
    Object.assign(files, boardsFile(boards.url));
    const game = await open([...winFirstLevel, openLevelBoard('post', []),
      openLevelBoard('listed', ['wait-object Leaderboard Row 1 Watch']),
      openLevelBoard('watch', ['wait-object Leaderboard Row 1 Watch'], `click Leaderboard Row 1 Watch\n${hold}`)], web.url);
    await playWinFirstLevel(game);
    await game.waitForLine('boards: the online boards are on', sign);
    const listed = await awaitReportTaken(game, boards);
    check(listed.total === 1 && listed.top.length === 1 && listed.top[0].score === 2 && listed.top[0].submission,
      `the server's level board is ${JSON.stringify(listed)}`);
    check((await keptUnder(game.page, 'boards-account.json')).length === 1, 'the page keeps no account');

    // Shown again, the board is the server's: the player's row, with WATCH.
    await game.reload(sign);
    await dumped(game, 'CLOSE');
    drawn(await look(game.page, 'online-board.png'), 'the online board');
    await game.reload(sign);
    await game.waitForLine((e) => e.text.startsWith('watch: playing '), sign, { about: 'line "watch: playing ..."' });
    await boards.waitForLog(new RegExp(`^mindsmasher-boards: GET /v1/submissions/${listed.top[0].submission}/replay 200 `),
      'line "GET .../replay 200"');
    await twoFrames(game.page);
    drawn(await look(game.page, 'online-watch.png'), 'the watched top game');
    check(boards.log.filter((l) => scoresTaken.test(l)).length === 1, 'the report was taken more than once');
  } finally {
    await boards?.stop();
    await web?.close();
    await rm(dir, { recursive: true, force: true });
  }
});

// With the server stopped the board is the device's, marked OFFLINE, and the
// report waits in the page's storage; once the server is back it goes, once.
test('with the board server stopped the board shows OFFLINE; started again, the waiting report goes once', async ({ open }) => {
  const dir = await mkdtemp(path.join(os.tmpdir(), 'mindsmasher-boards-'));
  const files = {};
  let web;
  let boards;
  try {
    web = await startServer(webDir, { files });
    const origin = new URL(web.url).origin;
    // Its address is known once it has run; then it stops.
    boards = await startBoards(dir, { origin });
    await boards.stop();
    Object.assign(files, boardsFile(boards.url));
    const game = await open([...winFirstLevel, openLevelBoard('offline', ['wait-object Leaderboard Offline'])], web.url);
    await playWinFirstLevel(game);
    await dumped(game, 'CLOSE');
    await game.waitForLine((e) => e.text.startsWith('boards: the board cannot be fetched'), sign, { about: 'line "the board cannot be fetched"' });
    drawn(await look(game.page, 'offline-board.png'), 'the offline board');
    check((await keptUnder(game.page, 'boards-outbox/')).length === 1, 'the report does not wait in the page\'s outbox');

    boards = await startBoards(dir, { origin, port: boards.port });
    const listed = await awaitReportTaken(game, boards);
    check(listed.total === 1 && listed.top[0].score === 2, `the server's level board is ${JSON.stringify(listed)}`);
    check(boards.log.filter((l) => scoresTaken.test(l)).length === 1, 'the report was taken more than once');
  } finally {
    await boards?.stop();
    await web?.close();
    await rm(dir, { recursive: true, force: true });
  }
});

// A host that never answers for boards.json only holds the game back a
// while: it starts on its own boards.
test('a boards.json that never comes does not keep the game from starting', async ({ open }) => {
  const asked = [];
  const web = await startServer(webDir, { files: { 'boards.json': (req) => asked.push(req.url) } });
  try {
    const game = await open([script('stalled', `wait-text LEVEL MODE within ${within}\ndump\n`)], web.url);
    await dumped(game, 'LEVEL MODE');
    await ends(game, { report: false });
    check(asked.length >= 1, 'the page did not ask for boards.json');
    check(!game.lines.some((e) => e.text === 'boards: the online boards are on'), 'the online boards are on without an address');
  } finally {
    await web.close();
  }
});

// A board answer past the game's cap (1 MiB) is cut off as it comes: the
// server here never ends it, so only a cut ends the wait before the
// request's own timeout, which would say the server cannot be reached.
for (const [what, headers] of [['states its length', { 'Content-Length': String(64 << 20) }], ['states no length', {}]]) {
  test(`a board answer that ${what} and runs past the cap is cut off as it comes`, async ({ open }) => {
    const web = await startServer(webDir, { files: {} });
    const origin = new URL(web.url).origin;
    const endless = createServer((req, res) => {
      const cors = { 'Access-Control-Allow-Origin': origin, 'Vary': 'Origin' };
      if (req.method === 'OPTIONS') {
        res.writeHead(204, { ...cors, 'Access-Control-Allow-Headers': 'Authorization, Content-Type', 'Access-Control-Allow-Methods': 'GET, POST, PUT' });
        return res.end();
      }
      if (req.method === 'POST' && req.url === '/v1/accounts') {
        res.writeHead(201, { ...cors, 'Content-Type': 'application/json' });
        return res.end(JSON.stringify({ id: 'a1b2c3d4', token: 'secret0token0secret', name: 'PLAYER-A1B2' }));
      }
      if (req.method === 'GET' && req.url.startsWith('/v1/boards/')) {
        res.writeHead(200, { ...cors, 'Content-Type': 'application/json', ...headers });
        res.write(`{"top": [], "pad": "${'x'.repeat(3 << 20)}`);  // and no end
        return;
      }
      res.writeHead(404, cors);
      res.end();
    });
    await new Promise((resolve) => endless.listen(0, '127.0.0.1', resolve));
    try {
      web.files['boards.json'] = JSON.stringify({ url: `http://127.0.0.1:${endless.address().port}` });
      const game = await open([script('endless', `wait-text LEVEL MODE within ${within}\nclick Level Board\nwait-object Leaderboard Offline within ${within}\ndump\n`)], web.url);
      const line = await game.waitForLine((e) => e.text.startsWith('boards: the board cannot be fetched'), sign,
        { about: 'line "the board cannot be fetched"' });
      check(line.text.includes('the answer is longer than 1048576 bytes'), `the fetch ended otherwise: ${line.text}`);
      await ends(game, { report: false });
    } finally {
      endless.closeAllConnections();
      await new Promise((resolve) => endless.close(resolve));
      await web.close();
    }
  });
}

// Only a plain http(s) address in boards.json names a server; anything else
// leaves the game on its own boards.
for (const [what, body] of [['a script address', JSON.stringify({ url: 'javascript:alert(1)' })],
  ['an address with credentials', JSON.stringify({ url: 'http://me:secret@127.0.0.1:9/' })],
  ['no JSON', 'url = http://127.0.0.1:9']]) {
  test(`boards.json with ${what} is refused and the boards stay local`, async ({ open }) => {
    const web = await startServer(webDir, { files: { 'boards.json': body } });
    try {
      const game = await open([script('refused', `wait-text LEVEL MODE within ${within}\nclick Level Board\nwait-text CLOSE within ${within}\ndump\n`)], web.url);
      await game.waitForLine((e) => e.text.startsWith('boards.json is not '), sign, { about: 'the refusal of boards.json' });
      await ends(game, { report: false });
      const online = game.lines.find((e) => e.text === 'boards: the online boards are on');
      check(!online, 'a refused boards.json turned the online boards on');
    } finally {
      await web.close();
    }
  });
}

// ---- the run --------------------------------------------------------------------------

try {
  await access(path.join(webDir, 'mindsmasher.html'));
} catch {
  console.error(`browser test: no mindsmasher.html in ${webDir} (build it: scripts/web.sh --build-only)`);
  process.exit(2);
}
const only = process.env.MINDSMASHER_WEB_TEST_ONLY;  // a part of a case's name, to run just those
const started = Date.now();
browser = await launchBrowser();
server = await startServer(webDir);
try {
  for (const c of cases) {
    if (only && !c.name.includes(only)) continue;
    await run(c.name, c.body, c.options);
  }
} finally {
  await server.close();
  await browser.close();
}
const failed = results.filter((r) => !r.ok).length;
console.log(`browser test: ${((Date.now() - started) / 1000).toFixed(0)} s; screenshots in ${shots}`);
console.log(`browser: ${results.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
