// The logging library alone, configured from a file as any program that
// uses it would be: what each hand-over row of the launcher is held against.
// Usage: library_alone FILE. Logs one Info line, "Run: library alone".
#include <clocale>

#include <log4cxx/logger.h>
#include <log4cxx/propertyconfigurator.h>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    std::setlocale(LC_ALL, ""); // the library decodes the name with the C locale
    log4cxx::PropertyConfigurator::configure(log4cxx::File(argv[1]));
    LOG4CXX_INFO(log4cxx::Logger::getRootLogger(), "Run: library alone");
    return 0;
}
