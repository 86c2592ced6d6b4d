/*
 * Defines the shared record, which starts with every flag false and every entry point null.
 */
#include "app/GlCapabilities.h"

GlCapabilities glCapabilities;
