#!/usr/bin/env node
// The sync server's administration, on its data folder's database (the server may be running: each command is
// one transaction of the database the server uses):
//   node admin.mjs --data DIR invite --project NAME [--read-only]   prints a new invite code
//   node admin.mjs --data DIR name TEXT                              the name the server reports
//   node admin.mjs --data DIR revoke --member NAME                   revokes that member's tokens
// A project is made by its first invite.
import { openStore } from './store.mjs';

function fail(text) {
  process.stderr.write(`admin: ${text}\n`);
  process.exit(2);
}

const args = process.argv.slice(2);
let data = null;
const rest = [];
for (let i = 0; i < args.length; i += 1) {
  if (args[i] === '--data') { data = args[i + 1]; i += 1; } else rest.push(args[i]);
}
if (!data) fail('--data DIR names the server\'s data folder.');
const store = openStore(data);
const option = (name) => {
  const at = rest.indexOf(name);
  return at >= 0 ? rest[at + 1] : undefined;
};

switch (rest[0]) {
  case 'invite': {
    const project = option('--project');
    if (!project) fail('invite needs --project NAME.');
    const { code } = store.invite(project, { readOnly: rest.includes('--read-only') });
    process.stdout.write(`${code}\n`);
    break;
  }
  case 'name':
    if (!rest[1]) fail('name needs the text.');
    store.setName(rest[1]);
    break;
  case 'revoke': {
    const member = option('--member');
    if (!member) fail('revoke needs --member NAME.');
    process.stdout.write(`${store.revoke(member)}\n`);
    break;
  }
  default:
    fail('commands: invite, name, revoke.');
}
