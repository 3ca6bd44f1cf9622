#pragma once

#include <string>
#include <vector>

namespace zorvek {

// One finding about a list or its source: the line it is on (1-based; 0 for the file as a
// whole) and what is wrong, in Czech (UTF-8), ready to print.
struct ListProblem
{
    int line = 0;
    std::string message;
};

using ListProblems = std::vector<ListProblem>;

} // namespace zorvek
