// One agent's call through kelvo-mcp with the official MCP SDK, for the
// agents end-to-end run. Prints one JSON line: {"tools": [...]} for "list",
// {"result": structuredContent, "isError": bool} for a tool, or
// {"error": message, "stderr": text} when the connection fails.
//
//   node agent_call.mjs <kelvo-mcp> list|<tool> [arguments JSON]
// The SDK's modules come from KELVO_SDK_MODULES (a node_modules folder).

import { pathToFileURL } from 'node:url';
import { join } from 'node:path';

const modules = process.env.KELVO_SDK_MODULES;
const sdk = (path) => import(pathToFileURL(join(modules, '@modelcontextprotocol/sdk/dist/esm', path)).href);
const { Client } = await sdk('client/index.js');
const { StdioClientTransport } = await sdk('client/stdio.js');

const [bridge, command, args] = process.argv.slice(2);
const transport = new StdioClientTransport({ command: bridge, args: [], env: { ...process.env }, stderr: 'pipe' });
let stderr = '';
transport.stderr?.on('data', (chunk) => { stderr += chunk; });
const client = new Client({ name: 'E2E Agent', version: '1.0.0' });
try {
  await client.connect(transport);
  if (command === 'list') {
    const { tools } = await client.listTools();
    console.log(JSON.stringify({ tools: tools.map((t) => t.name) }));
  } else {
    const result = await client.callTool({ name: command, arguments: JSON.parse(args || '{}') });
    console.log(JSON.stringify({ result: result.structuredContent, isError: result.isError }));
  }
} catch (error) {
  console.log(JSON.stringify({ error: String(error?.message ?? error), stderr }));
} finally {
  await client.close().catch(() => {});
}
