#pragma once
// The framework's jpeg unit: TJPEGImage, decoded with libjpeg-turbo.

#include <functional>

#include "platform/graphics/Graphics.h"

// The reduced sizes libjpeg-turbo decodes at directly, at a fraction of a full decode's cost.
enum TJPEGScale { jsFullSize, jsHalf, jsQuarter, jsEighth };

// A JPEG picture. It keeps the compressed data it was loaded from and writes exactly those
// bytes back; it never encodes again what it was given as JPEG.
class TJPEGImage : public TGraphic {
 public:
  TJPEGImage();
  ~TJPEGImage() override;
  String ClassName() const override { return "TJPEGImage"; }
  void Assign(TPersistent* Source) override;

  // The picture's own size, whatever the scale it was decoded at.
  Integer Width() const override { return FWidth; }
  Integer Height() const override { return FHeight; }
  // A JPEG image's size comes from its data.
  void SetWidth(Integer) override {}
  void SetHeight(Integer) override {}
  bool Empty() const override { return FData.empty(); }
  void Draw(TCanvas* canvas, const TRect& rect) override;

  // Reads the rest of the stream and decodes it; EInvalidGraphic "JPEG error: ..." for data
  // that is not a whole, sane JPEG image.
  void LoadFromStream(TStream* stream) override;
  void SaveToStream(TStream* stream) override;
  std::unique_ptr<TGraphic> NewEmpty() const override { return std::make_unique<TJPEGImage>(); }

  // The compressed bytes, as loaded.
  const std::vector<uint8_t>& Data() const { return FData; }
  void LoadFromData(std::vector<uint8_t> data);
  // Decodes at the scale chooseScale picks from the picture's own size, read from the one
  // header the decode reads anyway (chooseScale must not raise).
  using TScaleChooser = std::function<TJPEGScale(Integer pictureWidth, Integer pictureHeight)>;
  void LoadFromData(std::vector<uint8_t> data, const TScaleChooser& chooseScale);
  // The decoded image (smaller than Width x Height when decoded at a reduced scale).
  TBitmap* Bitmap() { return FBitmap.get(); }
  // The scale the next load decodes at.
  TJPEGScale Scale() const { return FScale; }
  void SetScale(TJPEGScale value) { FScale = value; }
  // The most reduced scale whose decode still has at least width x height pixels of a picture
  // of pictureWidth x pictureHeight.
  static TJPEGScale ScaleFor(Integer pictureWidth, Integer pictureHeight, Integer width, Integer height);
  // The size in the data's header, read without decoding; false when there is no sane header.
  static bool ReadSize(const uint8_t* data, size_t size, Integer& width, Integer& height);
  // Compresses a bitmap (assigning a TBitmap does this at quality 90).
  void CompressBitmap(TBitmap* bitmap, int quality);

 protected:
  void AssignTo(TPersistent* Dest) override;

 private:
  std::vector<uint8_t> FData;
  std::unique_ptr<TBitmap> FBitmap;  // always there; empty until data is loaded
  Integer FWidth = 0, FHeight = 0;
  TJPEGScale FScale = jsFullSize;
};
