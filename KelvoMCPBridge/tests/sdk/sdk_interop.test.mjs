// The official MCP TypeScript SDK against Kelvo's MCP code: its stdio client
// starts kelvo-mcp, its Streamable HTTP client talks to the server directly.
// KELVO_MCP and KELVO_MCP_TEST_SERVER name the two executables.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { once } from 'node:events';

import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import { StreamableHTTPClientTransport } from '@modelcontextprotocol/sdk/client/streamableHttp.js';

const scratch = mkdtempSync(join(tmpdir(), 'kelvo-sdk-'));
// The SDK gives a stdio child only a few variables, so they are passed on.
const childEnv = { HOME: join(scratch, 'home'), XDG_DATA_HOME: join(scratch, 'data'), PATH: process.env.PATH };
let server;
let port;

before(async () => {
  server = spawn(process.env.KELVO_MCP_TEST_SERVER, ['--any-port'], { env: childEnv, stdio: ['ignore', 'pipe', 'inherit'] });
  const [firstLine] = await once(server.stdout, 'data');
  port = Number(String(firstLine).trim());
  assert.ok(port > 0, `the test server printed its port: ${firstLine}`);
});

after(async () => {
  server.kill('SIGTERM');
  await once(server, 'exit');
  rmSync(scratch, { recursive: true, force: true });
});

async function exercise(transport) {
  const client = new Client({ name: 'sdk-interop', version: '1.0.0' });
  await client.connect(transport);
  try {
    assert.equal(client.getServerVersion().name, 'kelvo-test');
    const { tools } = await client.listTools();
    assert.deepEqual(tools.map((t) => t.name), ['echo', 'add', 'fail', 'not_a_number', 'sleep']);
    assert.equal(tools[0].annotations.openWorldHint, false);

    const echo = await client.callTool({ name: 'echo', arguments: { text: 'a/b ☃' } });
    assert.equal(echo.isError, false);
    assert.deepEqual(echo.structuredContent, { text: 'a/b ☃' });

    const fail = await client.callTool({ name: 'fail', arguments: {} });
    assert.equal(fail.isError, true);
    assert.deepEqual(fail.structuredContent, { error: 'This tool always fails.' });

    const nan = await client.callTool({ name: 'not_a_number', arguments: {} });
    assert.equal(nan.isError, false);
    assert.deepEqual(nan.structuredContent, { value: null });
    assert.equal(nan.content[0].type, 'text');
  } finally {
    await client.close();
  }
}

test('the stdio client through kelvo-mcp', async () => {
  await exercise(new StdioClientTransport({ command: process.env.KELVO_MCP, args: [], env: childEnv, stderr: 'inherit' }));
});

test('the Streamable HTTP client with the token from mcp.json', async () => {
  const discovery = JSON.parse(readFileSync(join(childEnv.XDG_DATA_HOME, 'Kelvo', 'mcp.json'), 'utf8'));
  assert.equal(discovery.port, port);
  const url = new URL(`http://127.0.0.1:${port}/mcp`);
  await exercise(new StreamableHTTPClientTransport(url, {
    requestInit: { headers: { Authorization: `Bearer ${discovery.token}` } },
  }));
});
