// Times resvg's Node binding loading (parse and tree) a list of documents:
// every file is read into memory first, then each pass builds the tree of
// each and lets it go. System fonts are not loaded per document (that
// would time the font scan, not the document). Prints the best pass in
// seconds and the number of documents it refused.
//
//   node resvg_parse.mjs LIST PASSES

import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const require = createRequire(process.env.RESVG_MODULES ? process.env.RESVG_MODULES + '/' : import.meta.url);
const { Resvg } = require('@resvg/resvg-js');

const [list, passesText] = process.argv.slice(2);
const documents = readFileSync(list, 'utf8').split('\n').filter(Boolean).map((path) => readFileSync(path));
const passes = Math.max(1, Number(passesText) || 1);
const options = { font: { loadSystemFonts: false } };
let best = Infinity;
let failed = 0;
for (let pass = 0; pass < passes; pass++) {
  failed = 0;
  const start = process.hrtime.bigint();
  for (const doc of documents) {
    try {
      const tree = new Resvg(doc, options);
      tree.free?.();
    } catch {
      failed++;
    }
  }
  best = Math.min(best, Number(process.hrtime.bigint() - start) / 1e9);
}
console.log(best.toFixed(6), failed);
