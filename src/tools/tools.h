// The sysop's tools: `qorkeno CONFIG --maintenance` and the others, run in
// the game directory with the configuration file. They read no drop file,
// open no caller's line, draw no screen and leave the terminal alone: results
// on standard output, messages on standard error.
//
// Exit codes: 0 done; 1 a caller holds the game (single-node mode), nothing
// changed; 2 a bad command, configuration line, name or amount, or a record
// lock not granted in time; 3 a damaged KENOUSER.DAT or HISCORE.DAT; 5 the
// game directory cannot be written; any other number a run-time error of a
// file operation, as in the game.
#pragma once

namespace tools {

// Whether the command line asks for a sysop's tool: its second parameter
// begins with "--", or its first is a sub-command (the configuration file
// left out or put after it, which the tool then refuses).
bool ToolRequested();

// Runs the tool the command line names; returns when it is done (exit code
// 0), ends the run with the exit code otherwise.
void RunTool();

}  // namespace tools
