#include "render/Fresnel.h"

#include "render/RefractionRays.h"

float normalIncidenceReflectance(float relativeIndex) {
    const float eta = refractionEta(relativeIndex);
    // The same mirror limit as the refraction rays; the negated test also catches NaN.
    if (!(eta <= maxRefractionEta)) return 1.0f;
    return (1.0f - eta) * (1.0f - eta) / ((1.0f + eta) * (1.0f + eta));
}

FresnelSetup::FresnelSetup(float relativeIndex, int formula_, float ratio_)
    : r0(normalIncidenceReflectance(relativeIndex)),
      formula(formula_),
      ratio(ratio_),
      etaBelow(refractionEtaFromBelow(relativeIndex)) {}
