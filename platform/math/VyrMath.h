#pragma once
// Host mathematics: 2D points and vectors, 2x2 and 3x3 matrices.

#include <cmath>

constexpr double VyrPi = 3.14159265358979323846;
constexpr double VyrDegreeToRadian = VyrPi / 180.0;
constexpr double VyrRadianToDegree = 180.0 / VyrPi;

/// A point of the plane.
struct VyrMathPoint2D {
  double x = 0.0;
  double y = 0.0;
  constexpr VyrMathPoint2D() = default;
  constexpr VyrMathPoint2D(double iX, double iY) : x(iX), y(iY) {}
  double GetX() const { return x; }
  double GetY() const { return y; }
  void SetCoord(double iX, double iY) { x = iX; y = iY; }
  bool operator==(const VyrMathPoint2D&) const = default;
};

/// A displacement of the plane.
struct VyrMathVector2D {
  double x = 0.0;
  double y = 0.0;
  constexpr VyrMathVector2D() = default;
  constexpr VyrMathVector2D(double iX, double iY) : x(iX), y(iY) {}
  double GetX() const { return x; }
  double GetY() const { return y; }
  double GetNorm() const { return std::hypot(x, y); }
  bool operator==(const VyrMathVector2D&) const = default;
};

inline VyrMathPoint2D operator+(VyrMathPoint2D iP, VyrMathVector2D iV) { return {iP.x + iV.x, iP.y + iV.y}; }
inline VyrMathVector2D operator-(VyrMathPoint2D iA, VyrMathPoint2D iB) { return {iA.x - iB.x, iA.y - iB.y}; }

/// A 2x2 matrix given row by row: (m11 m12 / m21 m22). Applied to a
/// column vector (x, y) it gives (m11 x + m12 y, m21 x + m22 y).
struct VyrMath2x2Matrix {
  double m11 = 1.0, m12 = 0.0, m21 = 0.0, m22 = 1.0;
  constexpr VyrMath2x2Matrix() = default;
  constexpr VyrMath2x2Matrix(double i11, double i12, double i21, double i22) : m11(i11), m12(i12), m21(i21), m22(i22) {}
  static constexpr VyrMath2x2Matrix Scale(double iFactor) { return {iFactor, 0.0, 0.0, iFactor}; }
  VyrMath2x2Matrix operator*(const VyrMath2x2Matrix& iB) const {
    return {m11 * iB.m11 + m12 * iB.m21, m11 * iB.m12 + m12 * iB.m22, m21 * iB.m11 + m22 * iB.m21,
            m21 * iB.m12 + m22 * iB.m22};
  }
  double Determinant() const { return m11 * m22 - m12 * m21; }
  bool operator==(const VyrMath2x2Matrix&) const = default;
};

/// A 3x3 matrix given row by row; for affine maps the third row is (0 0 1)
/// and the translation sits in the third column (a13, a23).
struct VyrMath3x3Matrix {
  double a[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  constexpr VyrMath3x3Matrix() = default;
  /// The coefficient at row iRow, column iColumn (both from 1).
  double GetCoef(int iRow, int iColumn) const { return a[iRow - 1][iColumn - 1]; }
  void SetCoef(int iRow, int iColumn, double iValue) { a[iRow - 1][iColumn - 1] = iValue; }
  VyrMath3x3Matrix operator*(const VyrMath3x3Matrix& iB) const {
    VyrMath3x3Matrix r;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r.a[i][j] = a[i][0] * iB.a[0][j] + a[i][1] * iB.a[1][j] + a[i][2] * iB.a[2][j];
    return r;
  }
  /// The point mapped as a column vector: (a11 x + a12 y + a13, a21 x + a22 y + a23).
  VyrMathPoint2D Apply(VyrMathPoint2D iP) const {
    return {a[0][0] * iP.x + a[0][1] * iP.y + a[0][2], a[1][0] * iP.x + a[1][1] * iP.y + a[1][2]};
  }
  bool operator==(const VyrMath3x3Matrix&) const = default;
};
