// The set-up's check that this node fits the page tests' lock file.
'use strict';
const assert = require('node:assert');
const test = require('node:test');
const { satisfies, unmetEngine } = require('../../scripts/node-engines.js');

test('node ranges as npm writes them', () => {
  const cases = [
    // [version, range, satisfied]
    ['v18.20.4', '>=18', true],
    ['v18.20.4', '>=20', false],
    ['v20.0.0', '>=20', true],
    ['v18.20.4', '>= 18.0.0', true],
    ['v18.17.0', '^18.18.0 || >=20.0.0', false],
    ['v18.18.0', '^18.18.0 || >=20.0.0', true],
    ['v19.9.0', '^18.18.0 || >=20.0.0', false],
    ['v22.1.0', '^18.18.0 || >=20.0.0', true],
    ['v18.20.4', '>=14 <18', false],
    ['v16.3.0', '>=14 <18', true],
    ['v18.20.4', '>17', true],
    ['v17.9.0', '>17', false],
    ['v18.0.0', '<=17', false],
    ['v17.9.9', '<=17', true],
    ['v18.20.4', '18.x', true],
    ['v18.20.4', '18', true],
    ['v19.0.0', '18', false],
    ['v18.20.4', '~18.19', false],
    ['v18.19.5', '~18.19', true],
    ['v0.2.9', '^0.2.3', true],
    ['v0.3.0', '^0.2.3', false],
    ['v16.0.0', '14 - 16', true],
    ['v16.9.0', '14 - 16.8', false],
    ['v18.20.4', '*', true],
    ['v18.20.4', '', true],
  ];
  for (const [version, range, want] of cases) {
    assert.strictEqual(satisfies(version, range), want, version + ' in "' + range + '"');
  }
  // What it cannot read it leaves to npm, unless another alternative settles it.
  assert.strictEqual(satisfies('v18.20.4', 'latest'), undefined);
  assert.strictEqual(satisfies('v18.20.4', 'latest || >=16'), true);
  assert.strictEqual(satisfies('v18.20.4', '>=20 junk'), false);
});

test('the package of a lock file that this node does not fit is named', () => {
  const lock = {
    name: 'gamepack-web-tests',
    packages: {
      '': { name: 'gamepack-web-tests', devDependencies: { 'playwright-core': '1.66.1' } },
      'node_modules/helper': { version: '1.0.0' },
      'node_modules/@scope/tool': { version: '2.0.0', engines: { node: '>=16' } },
      'node_modules/playwright-core': { version: '1.66.1', engines: { node: '>=20' } },
    },
  };
  assert.deepStrictEqual(unmetEngine(lock, 'v18.20.4'), { name: 'playwright-core', version: '1.66.1', range: '>=20' });
  assert.strictEqual(unmetEngine(lock, 'v20.20.2'), null);
  lock.packages['node_modules/@scope/tool'].engines.node = '>=19';
  assert.strictEqual(unmetEngine(lock, 'v18.20.4').name, '@scope/tool');
});
