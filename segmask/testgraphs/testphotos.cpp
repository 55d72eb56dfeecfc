/*
 * Draws a synthetic photograph of a person together with a mask of where the figure stands.
 * photo() paints a room chosen by number, then runs drawPerson() twice with the same geometry: in
 * colour over the room, and all in white on black for the mask. Both pictures therefore line up,
 * and a change to the figure's outline reaches both.
 */
#include "testphotos.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

namespace testphotos {

namespace {

// Parts are placed relative to centre, a point at eye height, and sized in multiples of scale, in
// pixels.
struct Figure {
  cv::Point centre;
  int scale;
  cv::Scalar shirt;
  cv::Scalar skin;
};

// A person seen from the waist up: hair, face, neck, shoulders and torso.
// With every colour white on black it draws the person's silhouette.
void drawPerson(cv::Mat &img, const Figure &f, const cv::Scalar &hair, const cv::Scalar &features) {
  const cv::Point centre = f.centre;
  const int scale = f.scale;
  // Angles 180 to 360 give the upper half of the ellipse, as y grows downwards. These shoulders
  // end where the torso begins.
  cv::ellipse(img, centre + cv::Point(0, 3 * scale), cv::Size(2 * scale, 2 * scale), 0, 180, 360, f.shirt, cv::FILLED,
              cv::LINE_AA);
  // The height of img.rows overshoots the picture and is clipped, so the torso always reaches the
  // lower edge if it starts inside. With centre.y 200 and scale 80 it starts at row 440 of 480.
  cv::rectangle(img, cv::Rect(centre.x - 2 * scale, centre.y + 3 * scale, 4 * scale, img.rows), f.shirt, cv::FILLED);
  cv::rectangle(img, cv::Rect(centre.x - scale / 3, centre.y + scale / 2, 2 * scale / 3, scale + scale / 2), f.skin,
                cv::FILLED);
  // Hair must come before the face, whose smaller and lower ellipse covers it except for a rim at
  // the top and sides.
  cv::ellipse(img, centre - cv::Point(0, scale / 10), cv::Size(scale * 8 / 10, scale + scale / 10), 0, 0, 360, hair,
              cv::FILLED, cv::LINE_AA);
  cv::ellipse(img, centre + cv::Point(0, scale / 8), cv::Size(scale * 7 / 10, scale * 9 / 10), 0, 0, 360, f.skin,
              cv::FILLED, cv::LINE_AA);
  for (int side : {-1, 1})
    cv::circle(img, centre + cv::Point(side * scale / 4, 0), std::max(1, scale / 12), features, cv::FILLED,
               cv::LINE_AA);
  cv::ellipse(img, centre + cv::Point(0, scale / 2), cv::Size(scale / 4, scale / 10), 0, 0, 180, features, 2,
              cv::LINE_AA);
}

}  // namespace

Photo photo(int which) {
  cv::Mat img(480, 640, CV_8UC3);
  // Seeding from the number gives the bookshelf the same colours on each call.
  cv::RNG rng(1234 + which);
  Figure figure;
  switch (which) {
    case 0:  // plain wall
      img.setTo(cv::Scalar(200, 205, 195));
      figure = {cv::Point(320, 200), 80, cv::Scalar(40, 70, 150), cv::Scalar(225, 180, 150)};
      break;
    case 1:  // window and bookshelf, person off centre
      img.setTo(cv::Scalar(120, 100, 80));
      cv::rectangle(img, cv::Rect(20, 30, 220, 300), cv::Scalar(210, 230, 250), cv::FILLED);
      // Three rows of ten books: book 23 is in column 3 of row 2, at x = 466 and y = 260.
      for (int i = 0; i < 30; ++i)
        cv::rectangle(img, cv::Rect(400 + (i % 10) * 22, 40 + (i / 10) * 110, 18, 90),
                      cv::Scalar(rng.uniform(40, 220), rng.uniform(40, 220), rng.uniform(40, 220)), cv::FILLED);
      figure = {cv::Point(260, 220), 70, cv::Scalar(180, 40, 40), cv::Scalar(170, 120, 95)};
      break;
    default:  // textured dark room, close to the camera
      cv::randu(img, cv::Scalar::all(20), cv::Scalar::all(90));
      cv::GaussianBlur(img, img, cv::Size(9, 9), 0);
      figure = {cv::Point(330, 230), 110, cv::Scalar(230, 230, 225), cv::Scalar(240, 200, 170)};
      break;
  }
  drawPerson(img, figure, cv::Scalar(45, 30, 25), cv::Scalar(40, 30, 30));
  cv::GaussianBlur(img, img, cv::Size(3, 3), 0);

  Photo out{img, cv::Mat::zeros(img.size(), CV_8UC1)};
  const cv::Scalar white = cv::Scalar::all(255);
  drawPerson(out.silhouette, {figure.centre, figure.scale, white, white}, white, white);
  // Anti-aliased edges leave grey values; the comparison turns them into 0 or 255.
  out.silhouette = out.silhouette > 127;
  return out;
}

}  // namespace testphotos
