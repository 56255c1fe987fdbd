/*
 * Builds the error's message as file:line:column: problem, or file: problem when no position is
 * known.
 */
#include "ui/layout_error.h"

namespace okey::ui {

namespace {

std::string format(const std::string& file, int line, int column, const std::string& problem) {
    if (line <= 0) return file + ": " + problem;
    return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + problem;
}

}  // namespace

// The base is initialised first, so the message is formatted before file and problem are moved
// from.
LayoutError::LayoutError(std::string file, int line, int column, std::string problem)
    : std::runtime_error(format(file, line, column, problem)),
      m_file(std::move(file)),
      m_line(line),
      m_column(column),
      m_problem(std::move(problem)) {}

}  // namespace okey::ui
