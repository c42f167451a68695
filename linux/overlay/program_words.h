// The words "buzzel" answers instead of running flies: --help, --version and --stop.
#pragma once

// True when argv holds one of the words (or misuses one): the word has been answered and the
// program ends with *exitCode. False for an ordinary run.
bool answer_program_word(int argc, const char* const* argv, int* exitCode);
