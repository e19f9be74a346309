// The interactive level tool's run: window or headless, the frame loop, the SDL event pump and the
// screenshot of a headless run.
#pragma once

#include "app/mosivo-author/AuthorOptions.h"

// The exit code of the interactive tool.
int RunInteractiveTool(const AuthorOptions& options, const char* argv0);
