// Boost.JSON and Boost.URL compiled from their headers once: the Windows build links no Boost library.
#include <boost/json/src.hpp>
#include <boost/url/src.hpp>
