// The web build against its budgets, from the browser's own records:
//   node bench/web_bench.mjs WEB-FOLDER NATIVE-BINARY
// (node_modules come from tests/web: run scripts/browser-deps.sh first.)
//
// - download: the compressed bytes of the page and every file it loads
//   (resource entries' encodedBodySize, gzip at level 9 as the test server
//   sends them), over several cold loads: median and range;
// - first frame: the page's 'mindsmasher-first-frame' mark, from navigation
//   start, over the same loads;
// - level-mode frame: the game's own mean simulation time per frame
//   ("frameMs" with --timing) in a headless run in the browser and natively,
//   the same seeded game, over interleaved rounds, and the ratio of medians.
// A benchmark reports; it fails only when it cannot measure.
import { execFileSync } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { startServer } from '../tests/web/server.mjs';
import { GamePage, launchBrowser } from '../tests/web/browser.mjs';

const [webDir, nativeBin] = process.argv.slice(2);
if (!webDir || !nativeBin) {
  console.error('usage: node bench/web_bench.mjs WEB-FOLDER NATIVE-BINARY   (e.g. build/web build/default/mindsmasher)');
  process.exit(2);
}
const loads = Number(process.env.MINDSMASHER_BENCH_LOADS ?? 7);
const budget = { bytes: 2_000_000, firstFrameMs: 500, frameRatio: 2 };
const patience = 300_000;  // for any one sign; a benchmark waits, it does not judge
// The level mode as it plays once its tutorial has been seen, the same in both.
const game = ['--scene', 'GameThree', '--autoplay', '--seed', '1', '--timing'];

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const range = (xs) => `${Math.min(...xs).toFixed(0)}..${Math.max(...xs).toFixed(0)}`;
const verdict = (ok) => (ok ? 'within budget' : 'OVER BUDGET');
const mb = (n) => (n / 1e6).toFixed(2) + ' MB';

const browser = await launchBrowser();
// Cross-origin isolated: the game's --timing reads performance.now(), which
// is coarse (100 µs) otherwise, more than a frame's simulation takes.
const server = await startServer(webDir, { isolated: true });
try {
  // ---- cold loads: nothing cached, no service worker fetching beside the page.
  const sizes = [];
  const firstFrames = [];
  let files = [];
  for (let i = 0; i < loads; i++) {
    const context = await browser.newContext({ serviceWorkers: 'block', viewport: { width: 540, height: 960 } });
    try {
      const page = await GamePage.open(context, [{ args: [] }]);
      await page.goto(server.url + 'mindsmasher.html', patience);
      await page.waitForFirstFrame(patience);
      const seen = await page.page.evaluate(() => {
        const nav = performance.getEntriesByType('navigation')[0];
        const mark = performance.getEntriesByName('mindsmasher-first-frame')[0];
        // Each file once: the icon, say, is asked for by two elements.
        const files = new Map();
        for (const e of [nav, ...performance.getEntriesByType('resource')]) {
          const name = new URL(e.name).pathname;
          if (!files.has(name)) files.set(name, { name, encoded: e.encodedBodySize, decoded: e.decodedBodySize });
        }
        return { firstFrame: mark ? mark.startTime : null, files: [...files.values()] };
      });
      if (seen.firstFrame === null) throw new Error('the page made no mark "mindsmasher-first-frame"');
      firstFrames.push(seen.firstFrame);
      sizes.push(seen.files.reduce((sum, f) => sum + f.encoded, 0));
      files = seen.files;
    } finally {
      await context.close();
    }
  }
  console.log(`web bench: ${loads} cold loads of ${path.resolve(webDir)}`);
  for (const f of files) console.log(`  ${f.name.padEnd(28)} ${String(f.encoded).padStart(9)} bytes compressed (${f.decoded} whole)`);
  const bytes = median(sizes);
  console.log(`download     ${mb(bytes)} compressed, median (range ${range(sizes)} bytes); budget ${mb(budget.bytes)}: ${verdict(bytes <= budget.bytes)}`);
  const ff = median(firstFrames);
  console.log(`first frame  ${ff.toFixed(0)} ms from navigation start, median (range ${range(firstFrames)} ms); budget ${budget.firstFrameMs} ms: ${verdict(ff <= budget.firstFrameMs)}`);

  // ---- the level mode's frame, headless in both, so the same frames run back
  // to back (a paced window leaves caches cold between frames and measures
  // that instead). The browser first runs the page's code as compiled in a
  // hurry; once a page has run it, the browser keeps optimised code for the
  // next loads: both are printed, the optimised one is judged. Interleaved
  // rounds, each a minute of play from the same stored values.
  const frames = String(Number(process.env.MINDSMASHER_BENCH_FRAMES ?? 3600));
  const rounds = Number(process.env.MINDSMASHER_BENCH_ROUNDS ?? 3);
  const runsPerRound = 6;  // the first is cold; the last three are warm
  const coldRuns = [];
  const warmRuns = [];
  const nativeRuns = [];
  const env = { ...process.env, SDL_AUDIODRIVER: 'dummy' };
  const fresh = [['settings', 'set', 'level', '1'], ['settings', 'set', 'coins', '0']];
  for (let round = 0; round < rounds; round++) {
    const context = await browser.newContext({ serviceWorkers: 'block', viewport: { width: 540, height: 960 } });
    try {
      // A won level is stored: each run starts again from level 1 and no coins.
      const plan = [{ args: ['settings', 'set', 'tutorialThree', 'completed'] }];
      for (let i = 0; i < runsPerRound; i++) plan.push(...fresh.map((args) => ({ args })), { args: ['--headless', ...game, '--frames', frames] });
      const page = await GamePage.open(context, plan);
      await page.goto(server.url + 'mindsmasher.html', patience);
      const seen = [];
      for (let load = 1; load < plan.length; load++) {
        await page.waitForExit(patience);
        await page.reload(patience);
        if (plan[load].args[0] === 'settings') continue;
        const report = await page.report(patience);
        if (typeof report.frameMs !== 'number') throw new Error(`the browser's report has no frameMs: ${JSON.stringify(report)}`);
        seen.push(report);
      }
      await page.waitForExit(patience);
      const fine = await page.page.evaluate(() => crossOriginIsolated);
      coldRuns.push(seen[0].frameMs);
      const warm = median(seen.slice(-3).map((r) => r.frameMs));
      warmRuns.push(warm);
      console.log(`browser      ${seen[0].frameMs.toFixed(4)} ms a frame cold, ${warm.toFixed(4)} warm, over ${seen[0].frames} frames `
        + `(${seen.map((r) => `${r.result ?? '?'} ${r.score}`).join(', ')}; ${fine ? 'fine' : 'coarse'} timer)`);
    } finally {
      await context.close();
    }
    // Natively as many runs as the browser's warm ones, each from a fresh store.
    const native = [];
    for (let i = 0; i < 3; i++) {
      const data = await mkdtemp(path.join(os.tmpdir(), 'mindsmasher-bench-'));
      try {
        execFileSync(nativeBin, ['settings', 'set', 'tutorialThree', 'completed', '--data-dir', data], { env, stdio: 'ignore' });
        const out = execFileSync(nativeBin, ['--headless', ...game, '--frames', frames, '--data-dir', data],
          { env, encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
        const report = JSON.parse(out.trim().split('\n').at(-1));
        if (typeof report.frameMs !== 'number') throw new Error(`the native report has no frameMs: ${JSON.stringify(report)}`);
        native.push(report);
      } finally {
        await rm(data, { recursive: true, force: true });
      }
    }
    nativeRuns.push(median(native.map((r) => r.frameMs)));
    console.log(`native       ${nativeRuns.at(-1).toFixed(4)} ms a frame over ${native[0].frames} frames (${native.map((r) => `${r.result ?? '?'} ${r.score}`).join(', ')})`);
  }
  const browserMs = median(warmRuns);
  const nativeMs = median(nativeRuns);
  console.log(`cold browser ${(median(coldRuns) / nativeMs).toFixed(2)} x native (median ${median(coldRuns).toFixed(4)} ms): the first load's code, not judged`);
  const ratio = browserMs / nativeMs;
  console.log(`frame ratio  ${ratio.toFixed(2)} x native (medians of ${rounds} rounds: ${browserMs.toFixed(4)} / ${nativeMs.toFixed(4)} ms); `
    + `budget ${budget.frameRatio} x: ${verdict(ratio <= budget.frameRatio)}`);
} finally {
  await server.close();
  await browser.close();
}
