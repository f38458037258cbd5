/*
 * Builds seeded random test meshes. randomMesh draws a triangle target between 150 and 400 and
 * keeps adding whole shapes until the count reaches it, so the last shape can overshoot the
 * target. Every shape helper draws from the one Mersenne Twister in MeshBuilder, so the mesh
 * follows from seed and scale alone. Each triangle is passed through makeTriangle, so its stored
 * fields are the ones a real UVMapper fills in.
 */
#include "export/lightmap/tests/RandomMeshes.h"

#include "export/lightmap/UVMapper.h"

#include <cmath>
#include <random>

UVTriangle makeTriangle(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& n0,
                        const Vector3& n1, const Vector3& n2, int32_t firstIndex, int32_t tag)
{
    // A 1x1 mapper holding only this triangle; it is read back at index 0.
    UVMapper mapper;
    mapper.setSize(1, 1);
    mapper.addTriangle(p0, p1, p2, n0, n1, n2, firstIndex, tag);
    return mapper.getTriangle(0);
}

namespace
{
class MeshBuilder
{
public:
    MeshBuilder(uint32_t seed, float scale) : m_random(seed), m_scale(scale) {}

    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(m_random); }
    int integer(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_random); }
    Vector3 point(float range) { return Vector3(uniform(-range, range), uniform(-range, range), uniform(-range, range)); }
    Vector3 unitish() { return Vector3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)); }

    void add(Vector3 a, Vector3 b, Vector3 c)
    {
        // Normals are random vectors in the unit cube, neither normalised nor tied to the face. n
        // is drawn in its own statement so its value does not depend on argument evaluation order.
        // firstIndex is 3 times the current count, so triangle k gets 3k, and the tag is 0, 1 or
        // 2.
        const Vector3 n = unitish();
        m_triangles.push_back(makeTriangle(a * m_scale, b * m_scale, c * m_scale, n, unitish(), unitish(),
                                           int32_t(m_triangles.size() * 3), integer(0, 2)));
    }

    void terrain()
    {
        // nx by nz quads of two triangles each, so 2*nx*nz triangles: 8x8 gives 128.
        const int nx = integer(2, 8), nz = integer(2, 8);
        const float step = uniform(0.2f, 1.5f), bump = uniform(0.0f, 0.8f);
        const Vector3 origin = point(6);
        std::vector<float> height((nx + 1) * (nz + 1));
        for (float& h : height)
            h = uniform(-bump, bump);
        // Heights are stored row by row with nx+1 entries per row of z.
        auto at = [&](int x, int z) { return origin + Vector3(x * step, height[z * (nx + 1) + x], z * step); };
        for (int z = 0; z < nz; ++z)
            for (int x = 0; x < nx; ++x)
            {
                add(at(x, z), at(x, z + 1), at(x + 1, z));
                add(at(x + 1, z), at(x, z + 1), at(x + 1, z + 1));
            }
    }

    void box()
    {
        const Vector3 o = point(6), s(uniform(0.1f, 2), uniform(0.1f, 2), uniform(0.1f, 2));
        Vector3 v[8];
        // Bit 0 of i picks the x offset, bit 1 y and bit 2 z, so v[0] is o and v[7] is o + s.
        for (int i = 0; i < 8; ++i)
            v[i] = o + Vector3(i & 1 ? s.x : 0, i & 2 ? s.y : 0, i & 4 ? s.z : 0);
        // Six quads, each split along its f[0]-f[2] diagonal, give 12 triangles per box.
        const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        for (const auto& f : faces)
        {
            add(v[f[0]], v[f[1]], v[f[2]]);
            add(v[f[0]], v[f[2]], v[f[3]]);
        }
    }

    // Thin triangles around one centre; neighbours share their outer corner.
    void fan()
    {
        const Vector3 centre = point(6);
        const int n = integer(3, 10);
        const float radius = uniform(0.5f, 3), spread = uniform(0.02f, 0.3f), start = uniform(0, 6);
        std::vector<Vector3> rim;
        // n+1 rim points spaced `spread` radians apart give n triangles, with a small vertical
        // jitter on each rim point.
        for (int i = 0; i <= n; ++i)
        {
            const float a = start + spread * i;
            rim.push_back(centre + Vector3(std::cos(a) * radius, uniform(-0.05f, 0.05f), std::sin(a) * radius));
        }
        for (int i = 0; i < n; ++i)
            add(centre, rim[i], rim[i + 1]);
    }

    // A narrow flat band running diagonally: its triangles cover little of its box.
    void strip()
    {
        const Vector3 origin = point(6);
        const int n = integer(3, 8);
        const float length = uniform(0.3f, 1), width = uniform(0.05f, 0.3f);
        // The band runs along x and z and is offset by -width in x, so its triangles fill only a
        // thin diagonal part of their bounding box.
        const Vector3 along = Vector3(1, 0, uniform(0.5f, 2)) * length, across(-width, 0, 0);
        for (int i = 0; i < n; ++i)
        {
            const Vector3 a = origin + along * float(i), b = a + along;
            add(a, a + across, b);
            add(b, a + across, b + across);
        }
    }

    void loose()
    {
        const Vector3 a = point(6);
        // integer(0, 4) has five outcomes; 4 falls to the default case.
        switch (integer(0, 4))
        {
        case 0: // degenerate: two equal corners
            add(a, a, a + point(1));
            break;
        case 1: // collinear
            add(a, a + Vector3(1, 1, 0), a + Vector3(2, 2, 0));
            break;
        case 2: // welded across a gap below the weld distance
        {
            const Vector3 b = a + point(1), c = a + point(1);
            add(a, b, c);
            // The 0.004 shift is applied before scaling, so the squared gap is 0.000016 * scale *
            // scale. That stays under the 0.0001 weld threshold in ReferenceUVMapping only while
            // scale is below 2.5.
            add(b + Vector3(0.004f, 0, 0), c, c + point(1));
            break;
        }
        case 3: // duplicate
        {
            const Vector3 b = a + point(1), c = a + point(1);
            add(a, b, c);
            add(a, b, c);
            break;
        }
        default:
            add(a, a + point(1), a + point(1));
        }
    }

    // Moves the triangles out, so the builder is meant to be taken from once.
    std::vector<UVTriangle> take() { return std::move(m_triangles); }
    size_t size() const { return m_triangles.size(); }

private:
    std::mt19937 m_random;
    float m_scale;
    std::vector<UVTriangle> m_triangles;
};
} // namespace

std::vector<UVTriangle> randomMesh(uint32_t seed, float scale)
{
    MeshBuilder builder(seed, scale);
    // The target is drawn first, before any shape, so it depends only on the seed.
    const size_t target = static_cast<size_t>(builder.integer(150, 400));
    while (builder.size() < target)
    {
        // Seven outcomes: box and loose get two each (1-2 and 5-6); terrain, fan and strip get one
        // each.
        switch (builder.integer(0, 6))
        {
        case 0: builder.terrain(); break;
        case 1:
        case 2: builder.box(); break;
        case 3: builder.fan(); break;
        case 4: builder.strip(); break;
        default: builder.loose(); break;
        }
    }
    return builder.take();
}
