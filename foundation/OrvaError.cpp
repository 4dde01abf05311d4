// Anchor for the error type (keeps the foundation library non-empty on its own).
#include "foundation/OrvaError.h"
