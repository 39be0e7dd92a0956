#include "platform/Error.hpp"
