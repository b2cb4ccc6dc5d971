// Reads the five colours that Chromium shows for each page given on the command line, as the
// page reading defines them: the background the body's text sits on, the body's text colour, and
// a link added as the body's last child while unvisited, visited and pressed; each page under the
// light and under the dark colour scheme preference. Prints one line per page and scheme:
//   <page> <light|dark> <back> <text> <link> <vlink> <alink>
// Run with playwright-core installed and Debian's chromium:
//   node tests/pages/chromium_reference.mjs tests/pages/*.html
// A visited link's colour is hidden from scripts, so every colour is read from the screen: each
// is painted as a large solid box whose colour follows the element's own (border colours default
// to currentColor and follow :visited as text does).
import { chromium } from 'playwright-core';
import fs from 'node:fs';
import path from 'node:path';
import os from 'node:os';
import { pathToFileURL } from 'node:url';

async function launch(userData, colorScheme) {
  return chromium.launchPersistentContext(userData, {
  executablePath: '/usr/bin/chromium',
  headless: true,
  viewport: { width: 1280, height: 800 },
  colorScheme,
  // The page's own scripts never run in the reading; the probe is added through the debugger.
  javaScriptEnabled: false,
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
         '--disable-component-update', '--no-first-run', '--disable-sync'],
  });
}
let context;
let page;
let decoder;

function hex(buffer, width, x, y) {
  const i = (y * width + x) * 4;
  return '#' + [0, 1, 2].map(k => buffer[i + k].toString(16).padStart(2, '0')).join('');
}

async function pixelAt(x, y) {
  const png = await page.screenshot({ clip: { x, y, width: 1, height: 1 } });
  // Decode through the browser itself: draw the PNG on a canvas in a blank page context.
  return png;
}

async function colourOf(png) {
  return decoder.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.getElementById('c').getContext('2d');
    c.drawImage(img, 0, 0);
    const d = c.getImageData(0, 0, 1, 1).data;
    return '#' + [d[0], d[1], d[2]].map(v => v.toString(16).padStart(2, '0')).join('');
  }, png.toString('base64'));
}

// The probes are boxes painted in an element's colour over the body's own box: the body gets
// room below its content (a bottom padding), everything else in it is hidden, and each probe is a
// fixed box in that room, so a colour with alpha is painted over the background the body's text
// sits on: the body's own background where it paints one, over the canvas. Scripts are off for
// the page itself; the probes are added after the page is parsed and styled.
const kBox = 'display:block!important;position:fixed!important;' +
  'width:0!important;height:0!important;border:0 solid!important;border-left-width:100px!important;' +
  'border-top-width:100px!important;border-color:currentcolor!important;' +
  'background:none!important;margin:0!important;padding:0!important;outline:none!important;' +
  'opacity:1!important;visibility:visible!important;z-index:2147483647!important;' +
  'transition:none!important;animation:none!important;filter:none!important;';

// Makes the room and returns where a probe goes in the viewport (its top left corner).
async function makeRoom() {
  return page.evaluate(() => {
    if (!document.getElementById('colvane-probe-room')) {
      const room = document.createElement('style');
      room.id = 'colvane-probe-room';
      room.textContent = 'body{padding-bottom:140px!important}' +
        'body *:not(colvane-probe):not(#colvane-probe-link), body::before, body::after' +
        '{visibility:hidden!important}';
      document.documentElement.appendChild(room);
    }
    const bottom = document.body.getBoundingClientRect().bottom + window.scrollY;
    window.scrollTo(0, Math.max(0, bottom - 400));
    const r = document.body.getBoundingClientRect();
    return { x: Math.round(Math.max(r.left, 0) + 20), y: Math.round(r.bottom - 120) };
  });
}

function boxAt(where) {
  return kBox + `left:${where.x}px!important;top:${where.y}px!important;`;
}

async function addProbe(href, where) {
  await page.evaluate(({ box, href }) => {
    let a = document.getElementById('colvane-probe-link');
    if (!a) {
      a = document.createElement('a');
      a.id = 'colvane-probe-link';
      document.body.appendChild(a);
    }
    a.setAttribute('href', href);
    a.setAttribute('style', box);
  }, { box: boxAt(where), href });
}

async function readPage(file, scheme) {
  // A new profile for every reading: its history is empty, so the probe link starts unvisited.
  const userData = fs.mkdtempSync(path.join(os.tmpdir(), 'colvane-ref-'));
  context = await launch(userData, scheme);
  page = context.pages()[0] ?? await context.newPage();
  decoder = await context.newPage();
  await decoder.setContent('<canvas id=c width=1 height=1></canvas>');
  const url = pathToFileURL(path.resolve(file)).href;
  const target = new URL('x', url);
  fs.writeFileSync(target, '');
  await page.goto(url);
  let where = await makeRoom();
  const back = await colourOf(await pixelAt(where.x + 50, where.y + 50));
  // The text colour: a box in the body's colour (an element of the body that inherits it).
  await page.evaluate((box) => {
    const probe = document.createElement('colvane-probe');
    probe.setAttribute('style', box + 'color:inherit!important;');
    document.body.appendChild(probe);
  }, boxAt(where));
  const text = await colourOf(await pixelAt(where.x + 50, where.y + 50));
  await page.evaluate(() => document.querySelector('colvane-probe').remove());
  // Unvisited and pressed: the link to a page that is not in the history.
  await addProbe('x', where);
  await page.mouse.move(1, 1);
  await page.waitForTimeout(100);
  const link = await colourOf(await pixelAt(where.x + 50, where.y + 50));
  await page.mouse.move(where.x + 50, where.y + 50);
  await page.mouse.down();
  await page.waitForTimeout(100);
  const alink = await colourOf(await pixelAt(where.x + 50, where.y + 50));
  await page.mouse.up();  // a click: the link is followed
  await page.waitForURL(target.href);
  // Visited: only a followed link counts as visited; the press above followed it. Come back.
  await page.goBack();
  where = await makeRoom();
  await addProbe('x', where);
  await page.mouse.move(1, 1);
  await page.waitForTimeout(1000);
  const vlink = await colourOf(await pixelAt(where.x + 50, where.y + 50));
  console.log([file, scheme, back, text, link, vlink, alink].join(' '));
  await context.close();
  fs.rmSync(userData, { recursive: true, force: true });
  fs.rmSync(target, { force: true });
}

for (const file of process.argv.slice(2)) {
  for (const scheme of ['light', 'dark']) await readPage(file, scheme);
}
