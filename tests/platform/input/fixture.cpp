/*
 * Registers the header's renderer in one source file, so including the header elsewhere does not
 * repeat it.
 */
#include "input_fixture.h"

namespace inputtest {
TM_REGISTER(TestRenderer)
}
