// The light the sun brings through the water to the pool's floor and walls, checked against
// geometry worked out here from first principles: Snell's law in its angle form (sines of the
// angles in the plane of incidence), the depth of the pool and the tangent of the refracted
// angle for the wall's shadow, the focal length of a wave crest as a lens, and a reference
// gatherer that cuts every grid cell into 16 x 16 patches, traces each patch's own ray and
// gives every patch the sunlight its area catches.
#include "render/CausticsMap.h"

#include "support/AllocationCounter.h"
#include "water/WaterSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr float waterIndex = 1.33f;
constexpr double pi = 3.14159265358979323846;
constexpr int n = CausticsMap::side;
constexpr double perUnit = n / 10.0;
constexpr double flatTotal = static_cast<double>(n) * n;

// The unit direction towards a sun `zenith` degrees from straight up, towards +x at azimuth
// 90 and towards -z at azimuth 0.
Vector3 sunAt(double zenith, double azimuth) {
    const double a = zenith * pi / 180.0, b = azimuth * pi / 180.0;
    return Vector3(static_cast<float>(std::sin(a) * std::sin(b)), static_cast<float>(std::cos(a)),
                   static_cast<float>(-std::sin(a) * std::cos(b)));
}

struct Surface {
    int side;
    std::vector<Vector3> points, normals;
};

// A surface of `side` points per side over the pool with heights h(x, z) and the normals of
// its exact gradient.
Surface analytic(int side, const std::function<double(double, double)>& h,
                 const std::function<void(double, double, double&, double&)>& gradient) {
    Surface s{side, {}, {}};
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) {
            const double x = -5.0 + 10.0 * c / (side - 1), z = -5.0 + 10.0 * r / (side - 1);
            double gx = 0, gz = 0;
            gradient(x, z, gx, gz);
            s.points.push_back(Vector3(static_cast<float>(x), static_cast<float>(h(x, z)), static_cast<float>(z)));
            s.normals.push_back(normalize(Vector3(static_cast<float>(-gx), 1.0f, static_cast<float>(-gz))));
        }
    }
    return s;
}

Surface flat(int side) {
    return analytic(side, [](double, double) { return 0.0; }, [](double, double, double& gx, double& gz) { gx = gz = 0; });
}

Surface fromWater(const WaterSurface& water) { return Surface{water.columns, water.positions, water.normals}; }

CausticsMap gatherOf(const Surface& s, const Vector3& sun, float index = waterIndex) {
    CausticsMap map;
    map.gather(s.side, s.points.data(), s.normals.data(), index, sun);
    return map;
}

// Snell's law by angles: the refracted ray lies in the plane of the incident ray and the
// normal, at the angle whose sine is the incident angle's over the index. Returns false when
// the light cannot enter.
bool snell(const Vector3& incident, const Vector3& normal, double index, double (&t)[3]) {
    const double in[3] = {incident.x, incident.y, incident.z}, nn[3] = {normal.x, normal.y, normal.z};
    const double cosIn = -(in[0] * nn[0] + in[1] * nn[1] + in[2] * nn[2]);
    double along[3];
    for (int k = 0; k < 3; ++k) along[k] = in[k] + cosIn * nn[k];  // the incident ray's part along the surface
    const double sinIn = std::sqrt(along[0] * along[0] + along[1] * along[1] + along[2] * along[2]);
    const double sinOut = sinIn / index;
    if (sinOut > 1.0) return false;
    const double cosOut = std::sqrt(1.0 - sinOut * sinOut);
    for (int k = 0; k < 3; ++k) t[k] = (sinIn > 0 ? along[k] / sinIn * sinOut : 0.0) - cosOut * nn[k];
    return true;
}

// The face a ray from p along d reaches first (the floor y = -5 or a wall below the water)
// and the texel coordinates there, as the light maps lay them out. Written apart from the
// program's: each of the five planes is tried, and the nearest one ahead whose hit lies on
// the face wins.
int firstFace(const double (&p)[3], const double (&d)[3], double& s, double& t) {
    struct Plane { int face; int axis; double at; };
    const Plane planes[] = {{LitFloor, 1, -5}, {LitRight, 0, 5}, {LitLeft, 0, -5}, {LitBack, 2, 5}, {LitFront, 2, -5}};
    int best = -1;
    double bestDistance = 1e30, hit[3] = {0, 0, 0};
    for (const Plane& plane : planes) {
        if (d[plane.axis] == 0.0) continue;
        const double distance = (plane.at - p[plane.axis]) / d[plane.axis];
        if (distance < 0 || distance >= bestDistance) continue;
        double x[3];
        for (int k = 0; k < 3; ++k) x[k] = p[k] + distance * d[k];
        bool onFace = true;
        for (int k = 0; k < 3; ++k) {
            if (k != plane.axis && std::fabs(x[k]) > 5.0 + 1e-9) onFace = false;
        }
        if (!onFace) continue;
        best = plane.face;
        bestDistance = distance;
        std::copy(x, x + 3, hit);
    }
    const double x = hit[0], y = hit[1], z = hit[2];
    switch (best) {
    case LitFloor: s = (x + 5) * perUnit; t = (5 - z) * perUnit; break;
    case LitRight: s = (z + 5) * perUnit; t = (y + 5) * perUnit; break;
    case LitLeft: s = (5 - z) * perUnit; t = (y + 5) * perUnit; break;
    case LitBack: s = (5 - x) * perUnit; t = (y + 5) * perUnit; break;
    case LitFront: s = (x + 5) * perUnit; t = (y + 5) * perUnit; break;
    default: break;
    }
    return best;
}

// Light maps as plain arrays of doubles, one per face (the ceiling's empty).
struct Reference {
    std::vector<double> faces[litFaceCount];
    double sunlight = 0;
    Reference() {
        for (int f = 0; f < litFaceCount; ++f) {
            if (f == LitCeiling) continue;
            faces[f].assign(static_cast<std::size_t>(n) * (f == LitFloor ? n : n / 2), 0.0);
        }
    }
    double at(int face, int column, int row) const { return faces[face][static_cast<std::size_t>(row) * n + column]; }
};

// The share of a tent of half-width h centred at c that lies left of x.
double tentBelow(double x, double c, double h) {
    const double u = std::clamp((x - c) / h, -1.0, 1.0);
    return u < 0 ? 0.5 * (1 + u) * (1 + u) : 1 - 0.5 * (1 - u) * (1 - u);
}

// A point's light spread as a tent a quarter of a texel to each side, each texel getting the
// tent's area over it; what falls past a face's edge is kept in its edge texel.
void spreadPoint(std::vector<double>& face, int height, double s, double t, double amount) {
    constexpr double h = 0.25;
    const auto shares = [](double c, int count, int& first, double (&share)[2]) {
        c = std::clamp(c, 0.0, static_cast<double>(count));
        first = std::clamp(static_cast<int>(std::floor(c - h)), 0, count - 1);
        const double border = first + 1.0;
        share[0] = first + 1 >= count ? 1.0 : tentBelow(border, c, h);
        share[1] = 1.0 - share[0];
    };
    int i, j;
    double a[2], b[2];
    shares(s, n, i, a);
    shares(t, height, j, b);
    for (int dr = 0; dr < 2; ++dr) {
        for (int dc = 0; dc < 2; ++dc) {
            const int column = std::min(i + dc, n - 1), row = std::min(j + dr, height - 1);
            face[static_cast<std::size_t>(row) * n + column] += amount * a[dc] * b[dr];
        }
    }
}

// The reference: every grid cell cut into patches x patches patches, each at its bilinearly
// interpolated point with its interpolated normal (made unit length), catching the sunlight
// on its horizontal area times cos(sun, normal) / (cos(normal, up) cos(sun, up)), its ray
// bent by Snell's law in angle form and its light put where that ray meets a face.
Reference reference(const Surface& s, const Vector3& sun, int patches = 16, double index = waterIndex) {
    Reference ref;
    const int side = s.side;
    const double cell = 10.0 / (side - 1);
    const double area = std::pow(cell * perUnit / patches, 2);
    const Vector3 incident = -sun;
    for (int r = 0; r + 1 < side; ++r) {
        for (int c = 0; c + 1 < side; ++c) {
            const Vector3* p0 = &s.points[static_cast<std::size_t>(r) * side + c];
            const Vector3* n0 = &s.normals[static_cast<std::size_t>(r) * side + c];
            for (int a = 0; a < patches; ++a) {
                for (int b = 0; b < patches; ++b) {
                    const float v = (a + 0.5f) / patches, u = (b + 0.5f) / patches;
                    const float w[4] = {(1 - v) * (1 - u), (1 - v) * u, v * (1 - u), v * u};
                    const std::size_t at[4] = {0, 1, static_cast<std::size_t>(side), static_cast<std::size_t>(side) + 1};
                    Vector3 p, normal;
                    for (int k = 0; k < 4; ++k) {
                        p += p0[at[k]] * w[k];
                        normal += n0[at[k]] * w[k];
                    }
                    normal = normalize(normal);
                    const double caught = area * std::max(0.0, static_cast<double>(dot(sun, normal))) / (normal.y * sun.y);
                    double t[3];
                    if (!snell(incident, normal, index, t)) continue;
                    ref.sunlight += caught;
                    double st, tt;
                    const double from[3] = {p.x, p.y, p.z};
                    const int face = firstFace(from, t, st, tt);
                    if (face < 0) continue;
                    spreadPoint(ref.faces[face], face == LitFloor ? n : n / 2, st, tt, caught);
                }
            }
        }
    }
    return ref;
}

// RMS difference over every texel of every face, as a share of a flat floor's light.
double rmsFrom(const CausticsMap& map, const Reference& ref) {
    double sum = 0;
    std::size_t count = 0;
    for (int f = 0; f < litFaceCount; ++f) {
        for (std::size_t k = 0; k < ref.faces[f].size(); ++k, ++count) {
            const double d = map.faces[f].light[k] - ref.faces[f][k];
            sum += d * d;
        }
    }
    return std::sqrt(sum / static_cast<double>(count));
}

double rmsBetween(const CausticsMap& a, const CausticsMap& b) {
    double sum = 0;
    std::size_t count = 0;
    for (int f = 0; f < litFaceCount; ++f) {
        for (std::size_t k = 0; k < a.faces[f].light.size(); ++k, ++count) {
            const double d = a.faces[f].light[k] - b.faces[f].light[k];
            sum += d * d;
        }
    }
    return std::sqrt(sum / static_cast<double>(count));
}

// The refracted direction of the sun's light through flat water, by angles.
void flatRefraction(const Vector3& sun, double (&t)[3]) { snell(-sun, Vector3(0, 1, 0), waterIndex, t); }

}  // namespace

TEST(CausticsMap, StartsAsAnEvenFloorAndUnlitWalls) {
    const CausticsMap map;
    EXPECT_EQ(map.faces[LitFloor].total(), flatTotal);
    for (int f : {LitRight, LitLeft, LitBack, LitFront}) {
        EXPECT_EQ(map.faces[f].width, n);
        EXPECT_EQ(map.faces[f].height, n / 2);
        EXPECT_EQ(map.faces[f].total(), 0.0);
    }
}

// A flat surface under the sun overhead lights the floor evenly at every grid size and the
// walls not at all.
TEST(CausticsMap, FlatSurfaceUnderTheSunOverheadLightsTheFloorEvenly) {
    for (int side : {10, 37, 100, 250, 500}) {
        SCOPED_TRACE(side);
        const CausticsMap map = gatherOf(flat(side), Vector3(0, 1, 0));
        const auto [lo, hi] = std::minmax_element(map.faces[LitFloor].light.begin(), map.faces[LitFloor].light.end());
        EXPECT_NEAR(*lo, 1.0f, 2e-3f);
        EXPECT_NEAR(*hi, 1.0f, 2e-3f);
        EXPECT_NEAR(map.total(), flatTotal, flatTotal * 1e-4);
    }
}

// Flat water, the sun 30 degrees from the zenith: the light goes down at the refracted angle
// r (sin r = sin 30 / 1.33), so the wall on the sun's side shades a strip of the floor
// depth x tan r wide; the rest of the floor is even at 1 and the wall across gets the light
// at a slant, tan r, from the floor up to the water line.
TEST(CausticsMap, FlatWaterWithTheSunAtThirtyDegreesShadesAStripAndLightsTheWallAcross) {
    struct Case { double azimuth; int shadedWall, litWall; };
    // Azimuth 90: the sun over the right wall (+x), the light going towards -x.
    for (const Case& each : {Case{90, LitRight, LitLeft}, Case{0, LitFront, LitBack}, Case{270, LitLeft, LitRight}}) {
        SCOPED_TRACE(each.azimuth);
        const Vector3 sun = sunAt(30, each.azimuth);
        const CausticsMap map = gatherOf(flat(200), sun);
        const double r = std::asin(0.5 / waterIndex);
        const double strip = 5.0 * std::tan(r) * perUnit;  // texels
        // Along the floor away from the shaded wall: a column (or row) index counted from it.
        const auto floorAt = [&](int away, int across) {
            switch (each.shadedWall) {
            case LitRight: return map.faces[LitFloor].at(n - 1 - away, across);
            case LitLeft: return map.faces[LitFloor].at(away, across);
            default: return map.faces[LitFloor].at(across, n - 1 - away);  // front: z = -5, the last row
            }
        };
        // The shadow's edge: where the light crosses a half, within a texel of depth x tan r.
        for (int across : {10, n / 2, n - 11}) {
            int edge = 0;
            while (edge < n && floorAt(edge, across) < 0.5f) ++edge;
            EXPECT_NEAR(edge, strip, 1.0) << "across " << across;
            for (int away = 0; away < n; ++away) {
                if (away < strip - 2) {
                    EXPECT_NEAR(floorAt(away, across), 0.0f, 1e-3f) << away;
                }
                if (away > strip + 2 && away < n - 2) {
                    EXPECT_NEAR(floorAt(away, across), 1.0f, 3e-3f) << away;
                }
            }
        }
        // The shaded wall gets nothing; the wall across gets tan r on its whole height, but
        // at its two ends, which are themselves in the side walls' light or shade, and its
        // first texels above the floor, where the light of the cells that reach both faces
        // is shared between them (checked on its own below).
        EXPECT_NEAR(map.faces[each.shadedWall].total(), 0.0, 1e-6);
        const LightMap& lit = map.faces[each.litWall];
        for (int row : {4, n / 4, n / 2 - 3}) {
            for (int column : {5, n / 2, n - 6}) EXPECT_NEAR(lit.at(column, row), std::tan(r), 4e-3) << row << " " << column;
        }
        EXPECT_NEAR(map.total(), flatTotal, flatTotal * 1e-3);
        EXPECT_NEAR(map.sunlight, flatTotal, flatTotal * 1e-4);
    }
}

// Straight facets bend a parallel beam to a parallel beam: the light of a tilted surface and
// of a surface of ridges (alternate facets) is worked out by Snell's law in angle form, as
// where each facet's beam lands and how much it is squeezed, and compared texel by texel
// with the map away from the focus-free band edges.
TEST(CausticsMap, TiltedAndRidgedSurfacesLightTheFloorAsSnellsLawSays) {
    const double slope = 0.12;
    struct Case { const char* name; std::function<double(double)> height, gradient; };
    const double period = 2.0;
    const Case cases[] = {
        {"tilted", [=](double x) { return slope * x; }, [=](double) { return slope; }},
        {"ridged", [=](double x) {
             const double f = x / period - std::floor(x / period);  // 0..1 within a ridge
             return slope * period * (f < 0.5 ? f : 1 - f);
         },
         [=](double x) { return x / period - std::floor(x / period) < 0.5 ? slope : -slope; }},
    };
    const Vector3 sun = sunAt(25, 0);  // from the front wall's side, across the ridges
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // 301 points put one on every ridge's edges (x = -5 + k: whole numbers).
        const Surface s = analytic(301, [&](double x, double) { return each.height(x); },
                                   [&](double x, double, double& gx, double& gz) { gx = each.gradient(x); gz = 0; });
        const CausticsMap map = gatherOf(s, sun);
        // Expected light along x on the floor: the surface as drawn (heights and normals
        // interpolated along x between its points), sampled 1024 times a texel, each sample's
        // ray bent by angles and its sunlight (its width seen from the sun) put into the
        // texel it lands in.
        std::vector<double> expected(n, 0.0);
        const int samples = 1024 * n;
        const double width = 10.0 / samples;
        for (int k = 0; k < samples; ++k) {
            const double x = -5.0 + (k + 0.5) * width;
            const double at = (x + 5.0) / 10.0 * (s.side - 1);
            const int c = std::min(static_cast<int>(at), s.side - 2);
            const float w = static_cast<float>(at - c);
            const Vector3 normal = normalize(s.normals[static_cast<std::size_t>(c)] * (1 - w) + s.normals[static_cast<std::size_t>(c) + 1] * w);
            const double y = s.points[static_cast<std::size_t>(c)].y * (1 - w) + s.points[static_cast<std::size_t>(c) + 1].y * w;
            double t[3];
            ASSERT_TRUE(snell(-sun, normal, waterIndex, t));
            const double lands = x + (y + 5.0) / -t[1] * t[0];
            const double caught = width * static_cast<double>(dot(sun, normal)) / (normal.y * sun.y);
            const int texel = static_cast<int>(std::floor((lands + 5.0) * perUnit));
            if (texel >= 0 && texel < n) expected[static_cast<std::size_t>(texel)] += caught * perUnit;
        }
        // Rows away from the front wall's shadow (the light runs towards +z) and the back
        // wall: the middle of the floor, where z does not matter. Columns away from the side
        // walls and three texels or more from a band's edge (where the tents blur it) are compared.
        const int row = n / 2;
        int compared = 0;
        for (int c = 4; c < n - 4; ++c) {
            bool nearEdge = false;
            for (int d = -3; d <= 3; ++d) {
                if (std::fabs(expected[static_cast<std::size_t>(c + d)] - expected[static_cast<std::size_t>(c)]) > 0.01) nearEdge = true;
            }
            if (nearEdge) continue;
            ++compared;
            EXPECT_NEAR(map.at(c, row), expected[static_cast<std::size_t>(c)], 0.015) << "column " << c;
        }
        EXPECT_GT(compared, n / 3);
    }
}

// A single sine wave h = A sin(kx) under the sun overhead: each crest is a cylindrical lens
// of focal length n / ((n - 1) A k^2) under the surface. With A k^2 chosen so that the focus
// lies on the floor, the floor shows a sharp line under every crest: at the crest's x, at most
// 0.1 units wide at half its height and at least 0.85 of the reference's peak.
TEST(CausticsMap, SineWaveFocusesSharpLinesUnderItsCrests) {
    const double wavelength = 2.0, k = 2 * pi / wavelength;
    const double amplitude = waterIndex / ((waterIndex - 1) * 5.0) / (k * k);
    for (int side : {100, 500}) {
        SCOPED_TRACE(side);
        const Surface s = analytic(side, [&](double x, double) { return amplitude * std::sin(k * x); },
                                   [&](double x, double, double& gx, double& gz) { gx = amplitude * k * std::cos(k * x); gz = 0; });
        const CausticsMap map = gatherOf(s, Vector3(0, 1, 0));
        const Reference ref = reference(s, Vector3(0, 1, 0), side == 100 ? 16 : 8);
        // Crests at sin(kx) = 1: x = 0.5 + 2m.
        for (double crest : {-3.5, -1.5, 0.5, 2.5}) {
            SCOPED_TRACE(crest);
            const int row = n / 2;
            const int centre = static_cast<int>((crest + 5.0) * perUnit);
            int peak = centre - 4;
            for (int c = centre - 4; c <= centre + 4; ++c) {
                if (map.at(c, row) > map.at(peak, row)) peak = c;
            }
            double refPeak = 0;
            for (int c = centre - 4; c <= centre + 4; ++c) refPeak = std::max(refPeak, ref.at(LitFloor, c, row));
            EXPECT_NEAR((peak + 0.5) / perUnit - 5.0, crest, 1.5 / perUnit);
            const double top = map.at(peak, row);
            EXPECT_GE(top, 0.85 * refPeak) << "peak " << top << " reference " << refPeak;
            // Full width at half maximum, with the half-way crossings interpolated.
            const auto crossing = [&](int direction) {
                int c = peak;
                while (map.at(c + direction, row) > top / 2) c += direction;
                const double inside = map.at(c, row), outside = map.at(c + direction, row);
                return c + direction * (inside - top / 2) / (inside - outside);
            };
            const double fwhm = (crossing(1) - crossing(-1)) / perUnit;
            EXPECT_LE(fwhm, 0.1) << "width " << fwhm;
            std::printf("grid %d crest %.1f: peak %.2f, reference %.2f (%.2f), width %.3f units\n", side, crest, top, refPeak,
                        top / refPeak, fwhm);
        }
    }
}

// Light that reaches the floor's edge runs on up the wall: the light per unit of area across
// the beam (the light on a face over the cosine between the beam and the face's normal) is
// the same on the floor's last texels and on the wall's first, under waves too. The waves are
// long and low (two crossing swells that bend the light without focusing it into lines as
// thin as a texel), so that two texels either side of the corner see nearly the same light.
TEST(CausticsMap, LightRunsOnFromTheFloorsEdgeUpTheWall) {
    const double a = 0.02, kz = 2.5, kx = 2.0;
    const Surface waves = analytic(
        300, [&](double x, double z) { return a * std::sin(kz * z) + a * std::sin(kx * x + 0.7); },
        [&](double x, double z, double& gx, double& gz) {
            gx = a * kx * std::cos(kx * x + 0.7);
            gz = a * kz * std::cos(kz * z);
        });
    const Vector3 sun = sunAt(35, 90);  // over the right wall: the light runs towards the left wall
    const CausticsMap map = gatherOf(waves, sun);
    double t[3];
    flatRefraction(sun, t);
    double sum = 0, differences = 0;
    for (int s = 20; s < n - 20; ++s) {
        // Left wall column s runs along 5 - z; the floor's row for that z is s as well (rows
        // run along 5 - z too). Two texels from the corner on each side.
        const double onFloor = map.faces[LitFloor].at(1, s) / std::fabs(t[1]);
        const double onWall = map.faces[LitLeft].at(s, 1) / std::fabs(t[0]);
        sum += onFloor;
        differences += std::fabs(onFloor - onWall);
    }
    EXPECT_GT(sum, 0.0);
    EXPECT_LT(differences / sum, 0.06) << "mean difference " << differences / sum;
    std::printf("floor to wall: mean difference %.3f of the light\n", differences / sum);
}

// Drops, rain and many steps, as the program runs, with the sun as the ceiling shows it: over
// 120 moving frames the light on all faces together is the sunlight through the surface
// within 1 %, none of it lost at the floor's edge.
TEST(CausticsMap, LightOnAllFacesIsTheSunlightThroughTheSurfaceAsTheWavesMove) {
    WaterSurface water;
    water.setup(200, 200, 10.0f, 10.0f);
    const Vector3 drops[] = {{0.0f, 0.6f, 0.0f}, {-4.2f, 0.5f, 1.0f}, {4.5f, 0.7f, -4.4f}, {0.5f, 0.5f, 4.6f}};
    const Vector3 sun = sunAt(38.6, 46.3);
    CausticsMap map;
    double worst = 0, lowest = 1e30, highest = 0;
    for (int frame = 0; frame < 120; ++frame) {
        if (frame % 30 == 0) water.addDrop(drops[frame / 30], 0.7f);
        water.step(1.0f / 60.0f);
        water.computeNormals();
        map.gather(water.columns, water.positions.data(), water.normals.data(), waterIndex, sun);
        worst = std::max(worst, std::fabs(map.total() / map.sunlight - 1.0));
        // The sunlight through the waves is the flat surface's: what a crest catches more,
        // the trough behind it catches less.
        lowest = std::min(lowest, map.total() / flatTotal);
        highest = std::max(highest, map.total() / flatTotal);
    }
    EXPECT_LT(worst, 0.01);
    EXPECT_GT(lowest, 0.99);
    EXPECT_LT(highest, 1.01);
    std::printf("light on the faces against the sunlight through the surface: at worst %.5f off; "
                "against a flat surface's: %.4f to %.4f\n", worst, lowest, highest);
}

// Right after a drop at grid 100 the maps are within 4 % (RMS, of a flat floor's light) of the
// reference with 16 x 16 patches per cell; calm water changes by at most 1 % from frame to
// frame; and one smooth surface on grids 100 and 500 gives maps within 3 % of each other.
TEST(CausticsMap, FollowsTheReferenceHoldsStillAndDoesNotShowTheGrid) {
    const Vector3 sun = sunAt(38.6, 46.3);
    {
        WaterSurface water;
        water.setup(100, 100, 10.0f, 10.0f);
        water.addDrop(Vector3(0.0f, 1.0f, 0.0f), 1.0f);
        double worst = 0;
        for (int frame = 0; frame < 6; ++frame) {
            water.step(1.0f / 60.0f);
            water.computeNormals();
            const Surface s = fromWater(water);
            const double rms = rmsFrom(gatherOf(s, sun), reference(s, sun));
            worst = std::max(worst, rms);
        }
        EXPECT_LE(worst, 0.04);
        std::printf("after a drop at grid 100: at most %.4f RMS from the reference\n", worst);
    }
    {
        // Calm water: a long gentle swell moving a little each frame.
        double worst = 0;
        CausticsMap last;
        for (int frame = 0; frame < 8; ++frame) {
            const double phase = frame * 0.02;
            const Surface s = analytic(
                100, [&](double x, double z) { return 0.004 * std::sin(1.3 * x + phase) * std::cos(0.9 * z - phase); },
                [&](double x, double z, double& gx, double& gz) {
                    gx = 0.004 * 1.3 * std::cos(1.3 * x + phase) * std::cos(0.9 * z - phase);
                    gz = -0.004 * 0.9 * std::sin(1.3 * x + phase) * std::sin(0.9 * z - phase);
                });
            CausticsMap map = gatherOf(s, sun);
            if (frame > 0) worst = std::max(worst, rmsBetween(map, last));
            last = map;
        }
        EXPECT_LE(worst, 0.01);
        std::printf("calm water at grid 100: at most %.4f RMS from frame to frame\n", worst);
    }
    {
        const auto h = [](double x, double z) { return 0.05 * std::sin(2.1 * x + 0.4) * std::cos(1.7 * z); };
        const auto g = [](double x, double z, double& gx, double& gz) {
            gx = 0.05 * 2.1 * std::cos(2.1 * x + 0.4) * std::cos(1.7 * z);
            gz = -0.05 * 1.7 * std::sin(2.1 * x + 0.4) * std::sin(1.7 * z);
        };
        const double rms = rmsBetween(gatherOf(analytic(100, h, g), sun), gatherOf(analytic(500, h, g), sun));
        EXPECT_LE(rms, 0.03);
        std::printf("grids 100 and 500 on one surface: %.4f RMS apart\n", rms);
    }
}

// An index of 1 bends nothing: the light of any waves lands as a flat surface's. An index of
// 0 lets no light through.
TEST(CausticsMap, IndexOneBendsNothingAndIndexZeroLetsNothingThrough) {
    WaterSurface water;
    water.setup(100, 100, 10.0f, 10.0f);
    water.addDrop(Vector3(0.0f, 0.05f, 0.0f), 1.0f);
    water.computeNormals();
    const CausticsMap one = gatherOf(fromWater(water), Vector3(0, 1, 0), 1.0f);
    const auto [lo, hi] = std::minmax_element(one.faces[LitFloor].light.begin(), one.faces[LitFloor].light.end());
    EXPECT_NEAR(*lo, 1.0f, 2e-3f);
    EXPECT_NEAR(*hi, 1.0f, 2e-3f);
    EXPECT_EQ(gatherOf(fromWater(water), Vector3(0, 1, 0), 0.0f).total(), 0.0);
}

// Made room for grids up to 500, the map gathers every grid the menu offers, coarse ones
// (whose lattice is cut finer, so longer) included, without allocating.
TEST(CausticsMap, GathersEveryGridUpToTheReservedOneWithoutAllocating) {
    CausticsMap map;
    map.reserve(500);
    const Vector3 sun = sunAt(38.6, 46.3);
    for (int side : {500, 10, 100, 160, 200, 300, 400}) {
        SCOPED_TRACE(side);
        const Surface s = flat(side);
        const long long before = allocationsOnThisThread();
        map.gather(s.side, s.points.data(), s.normals.data(), waterIndex, sun);
        EXPECT_EQ(allocationsOnThisThread() - before, 0);
    }
}
