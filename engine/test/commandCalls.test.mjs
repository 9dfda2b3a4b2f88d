// The reading of the native command table for the engine calls each entry makes, and which entries wait
// for calls the engine does not build.
import test from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { entryCalls, waiting, builtCalls, builtTools } from '../tools/commandCalls.mjs';

test('an entry makes the calls written in it and in the functions it names', () => {
  const helpers = [
    'void fitPage(CommandDocument& doc) { doc.engine().call("window.quova.fit()"); }\n' +
      'void addLink(CommandDocument& doc) {\n  if (x) return;\n  doc.engine().call("window.quova.links." "drawFor(" + id + ")");\n}\n',
  ];
  const table = `
Perform pageOf(bool forward) {
  return [](CommandWindow& w) { w.call("window.quova.compare.setPage(" + n + ")"); };
}
const Command a{.id = "zoomIn", .perform = engine("window.quova.zoomBy(1.25)")};
const Command b{.id = "comparePrev", .perform = onWindow(pageOf(false))};
const Command c{.id = layout::placeSheetsCommand, .perform = choosing(x)};
const Command d{.id = "ctxFit", .perform = onWindow([](CommandWindow& w) { ContextActions::fitPage(w.document()); })};
const Command e{.id = "ctxLink", .perform = onWindow([](CommandWindow& w) { ContextActions::addLink(w.document()); })};
const Command f{.id = "cut", .perform = onWindow([](CommandWindow& w) { w.call("window.quova.setTool('cutout', {})"); })};
`;
  assert.deepEqual(entryCalls(table, helpers), [
    { id: 'zoomIn', calls: ['zoomBy'] },
    { id: 'comparePrev', calls: ['compare.setPage'] },
    { id: 'layout::placeSheetsCommand', calls: [] },
    { id: 'ctxFit', calls: ['fit'] },
    { id: 'ctxLink', calls: ['links.drawFor'] },
    { id: 'cut', calls: ["setTool('cutout')"] },
  ]);
  const built = new Set(['zoomBy', 'fit', "setTool('rect')"]);
  assert.deepEqual(waiting(table, built, helpers).map((w) => w.id), ['comparePrev', 'ctxLink', 'cut']);
});

test('the calls the modules build are built, and so is every tool the stage draws with', () => {
  const built = builtCalls();
  assert.ok(built.has('zoomBy') && built.has('setTool'));
  assert.ok(built.has('sequence.place') && built.has('viewsync.status') && built.has('model.linkStore.replaceSheet'));
  assert.ok(!built.has('nothing.builtHere'));
  assert.ok(built.has('flatten') && built.has('unflatten') && built.has('exportSummary') && built.has('exportFlattened'));
  assert.ok(builtTools().includes('rect') && builtTools().includes('cutout') && builtTools().includes('place'));
});

test('the command table names only calls the engine builds, or its entries wait for them', () => {
  const source = fileURLToPath(new URL('../../src/core/shell/Commands.cpp', import.meta.url));
  const ids = waiting(readFileSync(source, 'utf8'), builtCalls()).map((w) => w.id);
  const without = new Set([...builtCalls()].filter((c) => c !== 'flatten'));
  const wait = waiting(readFileSync(source, 'utf8'), without).map((w) => w.id);
  assert.ok(wait.includes('flattenAll') && wait.includes('flattenSelected'), wait.join(', '));
  assert.ok(!ids.includes('flattenAll') && !ids.includes('exportSummary') && !ids.includes('zoomIn') && !ids.includes('nextSheet') && !ids.includes('toggleMarkups'), ids.join(', '));
});
