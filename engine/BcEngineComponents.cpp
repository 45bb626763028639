/*
 * Builds the shared component set on first use and never destroys it.
 */
#include "engine/BcEngineComponents.h"

BcEngineComponents& BcEngineComponents::installed() {
    static BcEngineComponents& components = *new BcEngineComponents;
    return components;
}
