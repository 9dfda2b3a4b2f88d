import { test } from 'node:test';
import assert from 'node:assert/strict';
import { deflateRawSync, deflateSync } from 'node:zlib';
import { importRevuProfile } from '../src/features/revuProfile.mjs';

// A zip archive of our own making: each part stored or deflated.
function zip(parts) {
  const locals = [];
  const centrals = [];
  let offset = 0;
  for (const { name, text, stored = false } of parts) {
    const nameBytes = Buffer.from(name, 'utf8');
    const raw = Buffer.from(text, 'utf8');
    const data = stored ? raw : deflateRawSync(raw);
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034b50, 0);
    local.writeUInt16LE(stored ? 0 : 8, 8);
    local.writeUInt32LE(data.length, 18);
    local.writeUInt32LE(raw.length, 22);
    local.writeUInt16LE(nameBytes.length, 26);
    const central = Buffer.alloc(46);
    central.writeUInt32LE(0x02014b50, 0);
    central.writeUInt16LE(stored ? 0 : 8, 10);
    central.writeUInt32LE(data.length, 20);
    central.writeUInt32LE(raw.length, 24);
    central.writeUInt16LE(nameBytes.length, 28);
    central.writeUInt32LE(offset, 42);
    locals.push(local, nameBytes, data);
    centrals.push(central, nameBytes);
    offset += 30 + nameBytes.length + data.length;
  }
  const directory = Buffer.concat(centrals);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(parts.length, 8);
  end.writeUInt16LE(parts.length, 10);
  end.writeUInt32LE(directory.length, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...locals, directory, end]).toString('base64');
}

const raw = Buffer.from(deflateSync(Buffer.from('<</Subtype/Square/C[1 0 0]>>', 'latin1'))).toString('hex');
function toolSet(title, names) {
  const items = names.map((name) => `<ToolChestItem Version="1"><Name>${name}</Name>` +
    `<Type>Bluebeam.PDF.Annotations.AnnotationSquare</Type><Raw>${raw}</Raw><X>0</X><Y>0</Y>` +
    '<Mode>drawing</Mode></ToolChestItem>');
  return `<?xml version="1.0" encoding="utf-8"?><BluebeamRevuToolSet Version="1"><Title>${title}</Title>` +
    `${items.join('')}</BluebeamRevuToolSet>`;
}

test('a Revu profile gives its tool sets as a profile and names the parts it does not carry', async () => {
  const data = zip([
    { name: 'ToolSets/Site.btx', text: toolSet('Site', ['Box', 'Fence']) },
    { name: 'ToolSets/Punch.BTX', text: toolSet('Punch', ['Item']), stored: true },
    { name: 'Profile.xml', text: '<Profile><Name>Office</Name></Profile>' },
  ]);
  const answer = JSON.parse(await importRevuProfile(data, 'Office.bpx'));
  assert.equal(answer.format, 'quova-profile');
  assert.equal(answer.name, 'Office');
  assert.deepEqual(answer.toolChest.tools.map((t) => [t.set, t.name]), [['Site', 'Box'], ['Site', 'Fence'], ['Punch', 'Item']]);
  assert.deepEqual(answer.revu, {
    file: 'Office.bpx',
    toolSets: [{ name: 'Site' }, { name: 'Punch' }],
    notCarried: ['Profile.xml'],
    notes: [],
    skipped: [],
  });
});

test('what cannot be read answers an error sentence and no profile', async () => {
  const damaged = Buffer.from(zip([{ name: 'a.btx', text: toolSet('A', ['x']) }]), 'base64');
  damaged.writeUInt32LE(0, 0);
  const cases = [
    ['', "“x.bpx” isn't a Revu profile that can be read: it isn't a zip archive."],
    [Buffer.from('plain words').toString('base64'), "“x.bpx” isn't a Revu profile that can be read: it isn't a zip archive."],
    [damaged.toString('base64'), "“x.bpx” isn't a Revu profile that can be read: the part a.btx is damaged."],
  ];
  for (const [data, error] of cases) assert.deepEqual(JSON.parse(await importRevuProfile(data, 'x.bpx')), { error });
});

test('a tool set that is not one becomes a note, and the profile is still read', async () => {
  const data = zip([{ name: 'Odd.btx', text: 'plain words' }, { name: 'Good.btx', text: toolSet('Good', ['Box']) }]);
  const answer = JSON.parse(await importRevuProfile(data, 'Mixed.bpx'));
  assert.deepEqual(answer.revu.toolSets, [{ name: 'Good' }]);
  assert.deepEqual(answer.revu.notes, ["Odd.btx: This isn't a Revu tool set (text outside the root element)."]);
});
