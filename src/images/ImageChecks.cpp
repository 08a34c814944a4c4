/*
 * Builds an exception whose message joins expression, function and line, keeps the three parts
 * separately as well, and throws it from FailImageCheck.
 */
#include "images/ImageChecks.h"

ImageCheckFailure::ImageCheckFailure(const char* expression, const char* function, int line)
    : std::runtime_error(std::string(expression) + " - " + function + ":" + std::to_string(line)),
      expression_(expression),
      function_(function),
      line_(line)
{
}

void FailImageCheck(const char* expression, const char* function, int line)
{
    throw ImageCheckFailure(expression, function, line);
}
