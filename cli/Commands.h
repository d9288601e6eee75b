#pragma once

#include "cli/Options.h"

// The commands that live in files of their own; each gets its parsed
// arguments and gives the exit code.
int Add(const ParsedArguments& parsed);
int Edit(const ParsedArguments& parsed);
int Remove(const ParsedArguments& parsed);
int Merge(const ParsedArguments& parsed);
int Clip(const ParsedArguments& parsed);
int Completion(const ParsedArguments& parsed);
