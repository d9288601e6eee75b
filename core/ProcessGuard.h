#pragma once

// Called first in main: a crash of a program that holds passwords must not
// write them to disk in a core file, and no other process of the user may
// read its memory through /proc or ptrace.
void KeepSecretsOutOfCoreDumps();
