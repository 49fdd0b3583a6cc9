// Validates glTF files with the Khronos glTF-Validator (npm package
// gltf-validator). Usage: node validate_gltf.js DIR FILE...
// where DIR holds node_modules/gltf-validator. For each file prints one line
//   ERRORS <n> WARNINGS <n> <file>
// followed by one indented line per error or warning. Exits 0 when every
// file was validated (whatever it holds), 1 when one could not be.
'use strict';
const fs = require('fs');
const path = require('path');
const validator = require(path.resolve(process.argv[2], 'node_modules', 'gltf-validator'));

async function main(files) {
  let failed = false;
  for (const file of files) {
    try {
      const bytes = new Uint8Array(fs.readFileSync(file));
      const report = await validator.validateBytes(bytes, {
        uri: path.basename(file),
        maxIssues: 0,
        externalResourceFunction: (uri) =>
          Promise.resolve(new Uint8Array(
              fs.readFileSync(path.resolve(path.dirname(file), decodeURIComponent(uri))))),
      });
      const issues = report.issues;
      console.log(`ERRORS ${issues.numErrors} WARNINGS ${issues.numWarnings} ${file}`);
      for (const m of issues.messages) {
        if (m.severity <= 1) {
          console.log(`  ${m.severity === 0 ? 'error' : 'warning'} ${m.code} ${m.pointer || ''} ${m.message}`);
        }
      }
    } catch (e) {
      console.log(`FAILED ${file}: ${e}`);
      failed = true;
    }
  }
  process.exit(failed ? 1 : 0);
}

main(process.argv.slice(3));
