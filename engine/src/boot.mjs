// Loads the engine; a failure to load is told to the native side instead of leaving it waiting.
import { post, messageOf } from './core/bridge.mjs';

import('./main.mjs').catch((e) => {
  post({ type: 'log', text: `the drawing engine failed to load: ${messageOf(e)}` });
});
