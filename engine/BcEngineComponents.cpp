#include "engine/BcEngineComponents.h"

BcEngineComponents& BcEngineComponents::installed() {
    static BcEngineComponents components;
    return components;
}
