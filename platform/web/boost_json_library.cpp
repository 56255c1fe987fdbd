// Boost.JSON compiled into the program from its headers: the browser build has no Boost
// libraries to link, only Debian's headers.
#include <boost/json/src.hpp>
