// What the browser test and the web bench share: Debian's Chromium started
// headless through playwright-core (which never downloads a browser of its
// own), and a page of the game whose every printed line is kept and can be
// waited for.
import { chromium } from 'playwright-core';
import { accessSync, constants as fsc } from 'node:fs';
import path from 'node:path';

// Where the browser is: MINDSMASHER_CHROMIUM, else the first of these on PATH.
export function findChromium() {
  const given = process.env.MINDSMASHER_CHROMIUM;
  if (given) return given;
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome', 'google-chrome-stable']) {
      const file = path.join(dir || '.', name);
      try {
        accessSync(file, fsc.X_OK);
        return file;
      } catch {}
    }
  }
  throw new Error('no Chromium on PATH (scripts/browser-deps.sh installs Debian\'s; or set MINDSMASHER_CHROMIUM)');
}

function launchOptions() {
  return {
    executablePath: findChromium(),
    headless: true,
    // Chromium will not start as root inside its sandbox; a user keeps it.
    chromiumSandbox: process.getuid?.() !== 0,
    args: [
      // WebGL without a GPU.
      '--use-angle=swiftshader',
      '--enable-unsafe-swiftshader',
      // As a player's browser: sound waits for a gesture on the page. (With
      // "user-gesture-required" Chromium lets Web Audio in a page's own frame
      // start at once; this is the policy a desktop Chrome runs with.)
      '--autoplay-policy=document-user-activation-required',
      // Nothing but the page on the network (this machine's is closed anyway).
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--no-first-run',
    ],
  };
}

// A browser for contexts of their own (each like a private window); its
// profile is a fresh, temporary folder that launch() makes and removes.
export async function launchBrowser() {
  return chromium.launch(launchOptions());
}

// A browser with an ordinary profile in `userDataDir` (fresh and empty):
// only such a profile can install an app. Returns its one context.
export async function launchProfile(userDataDir, contextOptions = {}) {
  return chromium.launchPersistentContext(userDataDir, { ...launchOptions(), ...contextOptions });
}

export const firstFrameLine = 'window: first frame shown';

// One tab of the game. `plan` is what each load of the tab starts the game
// with, in order ({ args, files }; the last one repeats): the page reads
// MINDSMASHER_ARGS and MINDSMASHER_FILES before its scripts run, and a
// reload is the next load of the same tab.
export class GamePage {
  static async open(context, plan) {
    const page = await context.newPage();
    const game = new GamePage(page);
    await page.addInitScript((plan) => {
      let n = 0;
      try {
        n = Number(sessionStorage.getItem('mindsmasher-test-load') ?? 0);
        sessionStorage.setItem('mindsmasher-test-load', String(n + 1));
      } catch {
        return;  // a page without storage of its own (about:blank) is not the game
      }
      // A replan (below) takes over from the load it names.
      let steps = plan;
      let i = n;
      const later = JSON.parse(sessionStorage.getItem('mindsmasher-test-replan') ?? 'null');
      if (later && n >= later.from) {
        steps = later.plan;
        i = n - later.from;
      }
      const step = steps[Math.min(i, steps.length - 1)];
      window.MINDSMASHER_ARGS = step.args ?? [];
      window.MINDSMASHER_FILES = step.files ?? {};
      // Tells the test which load the lines after this one belong to.
      console.log(`mindsmasher-test: load ${n + 1}`);
    }, plan);
    return game;
  }

  constructor(page) {
    this.page = page;
    this.lines = [];  // { load, text, type }: everything printed, by the load that printed it
    this.load = 0;       // the load now printing
    this.visits = 0;     // the loads asked for
    this.waiters = new Set();
    page.on('console', (msg) => this.add(msg.text(), msg.type()));
    page.on('pageerror', (e) => this.add(`page error: ${e.message}`, 'error'));
  }

  add(text, type) {
    const started = /^mindsmasher-test: load (\d+)$/.exec(text);
    if (started) this.load = Number(started[1]);
    // One console message may hold several lines.
    for (const line of String(text).split('\n')) {
      const entry = { load: this.load, text: line, type };
      this.lines.push(entry);
      for (const w of [...this.waiters]) if (w.test(entry)) w.done(entry);
    }
  }

  // Resolves with the first line of the load last asked for (the `nth`
  // match of it) that matches `what`: a whole line, a RegExp or a
  // predicate of the entry (`about` says what it waits for). Fails after `ms`.
  waitForLine(what, ms, { nth = 1, about = describe(what) } = {}) {
    const test = typeof what === 'function' ? what
      : what instanceof RegExp ? (e) => what.test(e.text) : (e) => e.text === what;
    const load = this.visits;
    let seen = 0;
    const fits = (e) => e.load === load && test(e) && ++seen >= nth;
    const old = this.lines.find(fits);
    if (old) return Promise.resolve(old);
    return new Promise((resolve, reject) => {
      const w = {
        test: fits,
        done: (entry) => {
          clearTimeout(timer);
          this.waiters.delete(w);
          resolve(entry);
        },
      };
      const timer = setTimeout(() => {
        this.waiters.delete(w);
        reject(new Error(`no ${about} within ${ms / 1000} s`));
      }, ms);
      this.waiters.add(w);
    });
  }

  // The loads from the next one on start with `plan` instead (the last
  // step repeats): for a step that depends on what an earlier load did.
  async replan(plan) {
    await this.page.evaluate(([from, plan]) => sessionStorage.setItem('mindsmasher-test-replan', JSON.stringify({ from, plan })),
      [this.visits, plan]);
  }

  async goto(url, ms) {
    this.visits += 1;
    await this.page.goto(url, { timeout: ms, waitUntil: 'commit' });
  }

  async reload(ms) {
    this.visits += 1;
    await this.page.reload({ timeout: ms, waitUntil: 'commit' });
  }

  waitForFirstFrame(ms) {
    return this.waitForLine(firstFrameLine, ms);
  }

  // The code the page was told when the game ended.
  async waitForExit(ms) {
    const handle = await this.page.waitForFunction(() => document.documentElement.dataset.exitCode, null,
      { timeout: ms, polling: 100 }).catch((e) => {
      throw new Error(/Timeout/.test(e.message) ? `the game did not end within ${ms / 1000} s` : e.message);
    });
    return Number(await handle.jsonValue());
  }

  // The run's one-line report of this load, once printed.
  async report(ms) {
    const line = await this.waitForLine((e) => e.type === 'log' && e.text.startsWith('{"scene":'), ms,
      { about: 'report line {"scene":...}' });
    return JSON.parse(line.text);
  }

  // The last lines printed, for a failure's message.
  tail(n = 12) {
    return this.lines.slice(-n).map((e) => `    [${e.load}] ${e.text}`).join('\n');
  }
}

function describe(what) {
  if (typeof what === 'function') return 'line that fits';
  return `line ${what instanceof RegExp ? String(what) : JSON.stringify(what)}`;
}
