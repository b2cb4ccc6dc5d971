// Prints the text elements that Chromium renders for each page given on the command line, under
// the light and the dark colour scheme preference: every element with a direct text child that
// holds more than white space, rendered (checkVisibility with opacity and visibility), outside
// head, script, style, template, svg, math, select, option, textarea and input. One line each:
//   <page> <light|dark> <path> <#text colour>/<alpha> on <#background> <size>px <weight>
// where the background is the canvas (the root's background, or the body's carried to it, over
// white or, in a dark root, #121212) with the background colours of the elements down to this
// one composited over it. tests/pages/text_elements_expected.txt keeps what it printed.
// Run with playwright-core installed and Debian's chromium:
//   cd tests/pages && node text_elements_reference.mjs bootstrap.html bulma.html text_elements/mix.html \
//     text_elements/cases.html font_relative_colors.html text_elements/monospace.html
import { chromium } from 'playwright-core';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

function probe() {
  const skipped = new Set(['HEAD', 'SCRIPT', 'STYLE', 'TEMPLATE', 'SELECT', 'OPTION', 'TEXTAREA',
                           'INPUT', 'svg', 'math']);
  const lines = [];
  const pathOf = (el) => {
    const parts = [];
    for (let e = el; e; e = e.parentElement) {
      const name = e.localName;
      let index = 1;
      for (let s = e.previousElementSibling; s; s = s.previousElementSibling) {
        if (s.localName === name) ++index;
      }
      parts.unshift(`${name}[${index}]`);
    }
    return '/' + parts.join('/');
  };
  const parse = (text) => {
    const m = text.match(/rgba?\(([\d.]+), ([\d.]+), ([\d.]+)(?:, ([\d.]+))?\)/);
    return [Number(m[1]), Number(m[2]), Number(m[3]), m[4] === undefined ? 1 : Number(m[4])];
  };
  const over = (top, bottom) => [0, 1, 2].map(i => top[i] * top[3] + bottom[i] * (1 - top[3]));
  const hex = (c) => '#' + c.slice(0, 3).map(v => Math.round(v).toString(16).padStart(2, '0')).join('');
  const root = document.documentElement;
  const body = document.body;
  const rootBack = parse(getComputedStyle(root).backgroundColor);
  const carried = rootBack[3] === 0;
  const meta = document.querySelector('meta[name=color-scheme]');
  const schemes = getComputedStyle(root).colorScheme + ' ' + (meta ? meta.content : '');
  const darkRoot = matchMedia('(prefers-color-scheme: dark)').matches && schemes.includes('dark');
  const base = darkRoot ? [0x12, 0x12, 0x12] : [255, 255, 255];
  const canvas = over(carried ? parse(getComputedStyle(body).backgroundColor) : rootBack, base);
  const walk = (el) => {
    if (skipped.has(el.tagName) || el.namespaceURI !== 'http://www.w3.org/1999/xhtml') return;
    const own = [...el.childNodes].filter(n => n.nodeType === 3).map(n => n.data).join('');
    const options = { opacityProperty: true, visibilityProperty: true };
    // An element of display: contents has no box of its own, but its text is rendered where its
    // parent's is; the text of closed details is not.
    const contents = getComputedStyle(el).display === 'contents' &&
                     getComputedStyle(el).visibility === 'visible' &&
                     el.parentElement.checkVisibility(options);
    const closed = el.localName === 'details' && !el.open;
    if (/[^ \t\n\f\r]/.test(own) && !closed && (el.checkVisibility(options) || contents)) {
      const style = getComputedStyle(el);
      const chain = [];
      for (let e = el; e && e !== root; e = e.parentElement) {
        if (!(e === body && carried)) chain.unshift(e);
      }
      let back = canvas;
      for (const e of chain) {
        const s = getComputedStyle(e);
        if (s.display !== 'contents') back = over(parse(s.backgroundColor), back);
      }
      const color = parse(style.color);
      lines.push(`${pathOf(el)} ${hex(color)}/${color[3]} on ${hex(back)} ` +
                 `${Number(parseFloat(style.fontSize).toFixed(2))}px ${style.fontWeight}`);
    }
    for (const child of el.children) walk(child);
  };
  walk(document.documentElement);
  return lines;
}

for (const scheme of ['light', 'dark']) {
  const userData = fs.mkdtempSync(path.join(os.tmpdir(), 'colvane-texts-'));
  const context = await chromium.launchPersistentContext(userData, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    viewport: { width: 1280, height: 800 },
    colorScheme: scheme,
    javaScriptEnabled: false,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
           '--disable-component-update', '--no-first-run', '--disable-sync'],
  });
  const page = await context.newPage();
  for (const file of process.argv.slice(2)) {
    await page.goto(pathToFileURL(path.resolve(file)).href, { waitUntil: 'load' });
    for (const line of await page.evaluate(probe)) {
      console.log(`${file} ${scheme} ${line}`);
    }
  }
  await context.close();
  fs.rmSync(userData, { recursive: true, force: true });
}
