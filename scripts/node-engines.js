#!/usr/bin/env node
// node scripts/node-engines.js LOCKFILE
//
// Checks that the node running it satisfies the `engines.node` range of every package
// an npm lock file records. Prints nothing and exits 0 when it does; otherwise prints
// one line naming the range, the package that asks for it and this node, and exits 1.
// A range it cannot read counts as satisfied (npm still warns about it).
//
// Written for old nodes too: a node too old for the lock file must still run it.
'use strict';
const fs = require('fs');

// [major, minor, patch] of a version, a part null where it is missing or a wildcard
// (x, X, *); undefined when the text is no version. Pre-release and build tags are
// dropped.
function parseVersion(text) {
  const m = /^v?(\d+|[xX*])(?:\.(\d+|[xX*]))?(?:\.(\d+|[xX*]))?(?:[-+].*)?$/.exec(text);
  if (!m) return undefined;
  const parts = [m[1], m[2], m[3]].map((p) => (p === undefined || /[xX*]/.test(p) ? null : Number(p)));
  // Once a part is a wildcard, the parts after it are too.
  for (let i = 1; i < 3; i++) if (parts[i - 1] === null) parts[i] = null;
  return parts;
}

function compare(a, b) {
  for (let i = 0; i < 3; i++) if (a[i] !== b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

const lowest = (p) => p.map((x) => (x === null ? 0 : x));
const exact = (p) => p[2] !== null;
// The first version past everything a partial version stands for (1.2 -> 1.3.0).
function pastPartial(p) {
  if (p[0] === null) return [Infinity, 0, 0];
  if (p[1] === null) return [p[0] + 1, 0, 0];
  return [p[0], p[1] + 1, 0];
}

// Whether version `v` satisfies one comparator (">=18", "^1.2", "~2", "1.x", ...);
// undefined when the comparator cannot be read.
function satisfiesComparator(v, text) {
  const m = /^(>=|<=|>|<|=|\^|~>?)?(.*)$/.exec(text);
  const op = m[1] || '=';
  const p = parseVersion(m[2] === '' ? '*' : m[2]);
  if (p === undefined) return undefined;
  const atLeast = (b) => compare(v, b) >= 0;
  const below = (b) => compare(v, b) < 0;
  switch (op) {
    case '=':
      return exact(p) ? compare(v, p) === 0 : atLeast(lowest(p)) && below(pastPartial(p));
    case '>=':
      return atLeast(lowest(p));
    case '>':
      return exact(p) ? compare(v, p) > 0 : p[0] !== null && atLeast(pastPartial(p));
    case '<':
      return p[0] !== null && below(lowest(p));
    case '<=':
      return exact(p) ? compare(v, p) <= 0 : below(pastPartial(p));
    case '^': {
      let upper;
      if (p[0] === null) upper = [Infinity, 0, 0];
      else if (p[0] > 0 || p[1] === null) upper = [p[0] + 1, 0, 0];
      else if (p[1] > 0 || p[2] === null) upper = [0, p[1] + 1, 0];
      else upper = [0, 0, p[2] + 1];
      return atLeast(lowest(p)) && below(upper);
    }
    default: // ~ and ~>
      return atLeast(lowest(p)) && below(p[1] === null ? pastPartial(p) : [p[0], p[1] + 1, 0]);
  }
}

// Whether version text `version` satisfies the range `range` ("^18.18.0 || >=20",
// "14 - 16", ...): true, false, or undefined when the range cannot be read.
function satisfies(version, range) {
  const v = parseVersion(version);
  if (v === undefined || v.includes(null)) return undefined;
  let unreadable = false;
  for (const alternative of range.split('||')) {
    const set = alternative.trim().replace(/(>=|<=|>|<|=|\^|~>?)\s+/g, '$1');
    let fits;
    const hyphen = /^(\S+)\s+-\s+(\S+)$/.exec(set);
    if (hyphen) {
      const from = satisfiesComparator(v, '>=' + hyphen[1]);
      const to = satisfiesComparator(v, '<=' + hyphen[2]);
      fits = from === false || to === false ? false : from === undefined || to === undefined ? undefined : true;
    } else {
      const each = (set === '' ? ['*'] : set.split(/\s+/)).map((c) => satisfiesComparator(v, c));
      fits = each.includes(false) ? false : each.includes(undefined) ? undefined : true;
    }
    if (fits === true) return true;
    if (fits === undefined) unreadable = true;
  }
  return unreadable ? undefined : false;
}

// The first package of lock file `lock` (its parsed text) whose node range `version`
// does not satisfy: { name, version, range }, or null.
function unmetEngine(lock, version) {
  const packages = lock.packages || {};
  for (const where of Object.keys(packages)) {
    const entry = packages[where] || {};
    const range = entry.engines && entry.engines.node;
    if (typeof range !== 'string' || satisfies(version, range) !== false) continue;
    const name = entry.name || where.replace(/^.*node_modules\//, '') || lock.name || 'the project';
    return { name: name, version: entry.version || '', range: range };
  }
  return null;
}

module.exports = { satisfies, unmetEngine };

if (require.main === module) {
  const file = process.argv[2];
  if (!file) {
    console.error('usage: node scripts/node-engines.js LOCKFILE');
    process.exit(2);
  }
  const unmet = unmetEngine(JSON.parse(fs.readFileSync(file, 'utf8')), process.version);
  if (unmet) {
    console.log(file + ' needs node ' + unmet.range + ' (for ' + (unmet.name + ' ' + unmet.version).trim() +
      '); this node is ' + process.version.replace(/^v/, '') + ' (' + process.execPath + ')');
    process.exit(1);
  }
}
