// Placeholder until the scripted session is built.
#include "support/session.h"
