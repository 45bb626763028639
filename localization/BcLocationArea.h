#pragma once

class BcBarcodeLocation;

// The area enclosed by a location's four corners in pixels squared, whichever way they run.
float bcLocationArea(const BcBarcodeLocation& location);
