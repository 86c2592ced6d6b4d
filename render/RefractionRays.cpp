#include "render/RefractionRays.h"

RefractionSetup::RefractionSetup(float relativeIndex, int quality_, float sizeX, float sizeZ)
    : eta(refractionEta(relativeIndex)),
      etaBelow(refractionEtaFromBelow(relativeIndex)),
      quality(quality_),
      halfSizeX(sizeX * 0.5f),
      halfSizeZ(sizeZ * 0.5f) {}
